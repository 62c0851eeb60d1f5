# Imported targets for the Debian packages the project builds against.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(GTest REQUIRED)

# MuPDF is linked statically, and only into the stand-in host. Its pkg-config
# file leaves harfbuzz out, so the whole chain is spelled out here.
find_library(MUPDF_LIB NAMES libmupdf.a mupdf PATHS /usr/lib REQUIRED)
find_library(MUPDF_THIRD_LIB NAMES libmupdf-third.a mupdf-third PATHS /usr/lib REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
find_library(MUJS_LIB mujs REQUIRED)
find_library(GUMBO_LIB gumbo REQUIRED)
find_library(OPENJP2_LIB openjp2 REQUIRED)
find_library(JBIG2DEC_LIB jbig2dec REQUIRED)
find_library(JPEG_LIB jpeg REQUIRED)
find_library(Z_LIB z REQUIRED)
add_library(deps_mupdf INTERFACE)
target_include_directories(deps_mupdf SYSTEM INTERFACE /usr/include)
target_link_libraries(deps_mupdf INTERFACE
  ${MUPDF_LIB} ${MUPDF_THIRD_LIB} ${MUJS_LIB} ${GUMBO_LIB} ${OPENJP2_LIB}
  ${JBIG2DEC_LIB} ${JPEG_LIB} PkgConfig::HARFBUZZ PkgConfig::FREETYPE ${Z_LIB} m)
add_library(deps::mupdf ALIAS deps_mupdf)

add_library(deps_mujs INTERFACE)
target_link_libraries(deps_mujs INTERFACE ${MUJS_LIB} m)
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
