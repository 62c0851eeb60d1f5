# Imported targets for the Debian packages the project builds against.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(GTest REQUIRED)

# MuPDF is linked statically, and only into the stand-in host. The
# libraries it draws, decodes and scripts with (harfbuzz, freetype, openjpeg,
# jbig2dec, libjpeg, gumbo, MuJS) are not linked: the host loads each the
# first time one of its functions is called (pdfhost/EngineLibraries.cpp),
# so their packages are needed at run time, their headers only for MuJS.
find_library(MUPDF_LIB NAMES libmupdf.a mupdf PATHS /usr/lib REQUIRED)
# Its version, from its headers: the host's wraps of engine functions are
# written for one (cmake/EngineVersion.cmake).
find_path(MUPDF_INCLUDE_DIR mupdf/fitz/version.h PATHS /usr/include REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/EngineVersion.cmake)
morvantis_check_engine_version("${MUPDF_INCLUDE_DIR}/mupdf/fitz/version.h" "${MORVANTIS_ENGINE_WRAPS}")
find_library(MUPDF_THIRD_LIB NAMES libmupdf-third.a mupdf-third PATHS /usr/lib REQUIRED)
find_library(Z_LIB z REQUIRED)
add_library(deps_mupdf INTERFACE)
target_include_directories(deps_mupdf SYSTEM INTERFACE /usr/include)
target_link_libraries(deps_mupdf INTERFACE ${MUPDF_LIB} ${MUPDF_THIRD_LIB} ${Z_LIB} m)
add_library(deps::mupdf ALIAS deps_mupdf)

find_path(MUJS_INCLUDE_DIR mujs.h REQUIRED)
add_library(deps_mujs INTERFACE)
target_include_directories(deps_mujs SYSTEM INTERFACE ${MUJS_INCLUDE_DIR})
add_library(deps::mujs ALIAS deps_mujs)

pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
add_library(deps_qpdf INTERFACE)
target_compile_definitions(deps_qpdf INTERFACE POINTERHOLDER_TRANSITION=4)
target_link_libraries(deps_qpdf INTERFACE PkgConfig::QPDF)
add_library(deps::qpdf ALIAS deps_qpdf)

pkg_check_modules(PCRE REQUIRED IMPORTED_TARGET libpcre)
add_library(deps::pcre ALIAS PkgConfig::PCRE)

find_library(TINYXML_LIB tinyxml REQUIRED)
add_library(deps_tinyxml INTERFACE)
target_compile_definitions(deps_tinyxml INTERFACE TIXML_USE_STL)
target_link_libraries(deps_tinyxml INTERFACE ${TINYXML_LIB})
add_library(deps::tinyxml ALIAS deps_tinyxml)

pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
add_library(deps::gsf ALIAS PkgConfig::GSF)

pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
add_library(deps::tiff ALIAS PkgConfig::TIFF)

pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
add_library(deps::png ALIAS PkgConfig::PNG)

pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
add_library(deps::zip ALIAS PkgConfig::LIBZIP)
