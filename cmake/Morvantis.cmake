# Plug-in folders, bottom-up. Each one that has a CMakeLists.txt defines a
# static library named after it.
set(MORVANTIS_PLUGIN_FOLDERS
  foundation pdfkit split dialogs merge extraction sequence shell)

# The plug-in's own code keeps its symbols hidden; only PlugInMain leaves the
# module (see shell/).
function(morvantis_plugin_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PRIVATE morvantis_warnings)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # The first folder library makes the precompiled header; the others,
  # compiled with the same settings, use it.
  get_property(holder GLOBAL PROPERTY MORVANTIS_PLUGIN_PCH)
  if(holder)
    morvantis_precompile_from(${name} ${holder})
  else()
    morvantis_precompile(${name} ${MORVANTIS_PCH_HEADERS})
    set_property(GLOBAL PROPERTY MORVANTIS_PLUGIN_PCH ${name})
  endif()
endfunction()

# The folder libraries that exist, in layer order.
function(morvantis_existing_plugin_libraries out)
  set(libs)
  foreach(folder ${MORVANTIS_PLUGIN_FOLDERS})
    if(TARGET ${folder})
      list(APPEND libs ${folder})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Links the plug-in's folder libraries as one group, so a member declared in
# one folder and defined in another resolves whatever the order.
function(morvantis_link_plugin_libraries target)
  morvantis_existing_plugin_libraries(libs)
  if(libs)
    string(REPLACE ";" "," joined "${libs}")
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
endfunction()

function(morvantis_plugin_module)
  add_library(Morvantis.api MODULE "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  set_target_properties(Morvantis.api PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME "Morvantis.api"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  morvantis_link_plugin_libraries(Morvantis.api)
  # Objects the module always holds (its global application object).
  if(TARGET shell_module)
    target_sources(Morvantis.api PRIVATE $<TARGET_OBJECTS:shell_module>)
  endif()
  target_link_libraries(Morvantis.api PRIVATE host mfc win32 morvantis_warnings)
  target_link_options(Morvantis.api PRIVATE
    ${MORVANTIS_NO_UNDEFINED} -Wl,--undefined=PlugInMain
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin.map)
  set_property(TARGET Morvantis.api APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/cmake/plugin.map)
  add_dependencies(Morvantis.api resources)
endfunction()

# The compile settings every test executable shares.
function(morvantis_test_settings target)
  morvantis_batch_sources(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main
    morvantis_warnings)
  # Under GCC's sanitizers std::regex and std::function, which tests use,
  # draw maybe-uninitialized warnings about values that are set.
  if(MORVANTIS_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_compile_definitions(${target} PRIVATE
    MORVANTIS_FIXTURES_DIR="${MORVANTIS_FIXTURES_DIR}"
    MORVANTIS_OUTPUT_DIR="${MORVANTIS_OUTPUT_DIR}"
    MORVANTIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORVANTIS_PYTHON="${MORVANTIS_PYTHON}")
endfunction()

# The test executables' precompiled header, made once by a program of no
# tests of its own (built beside, not with the programs that ship) and used
# by every test executable.
function(morvantis_test_pch_holder)
  if(MORVANTIS_PCH)
    add_executable(morvantis_test_pch "${CMAKE_SOURCE_DIR}/cmake/pch_holder.cpp")
    set_target_properties(morvantis_test_pch PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    morvantis_test_settings(morvantis_test_pch)
    morvantis_precompile(morvantis_test_pch ${MORVANTIS_TEST_PCH_HEADERS})
  endif()
endfunction()

# One GoogleTest executable per folder, registered test by test with CTest.
# Its sources compile in batches, each batch one translation unit (see
# MORVANTIS_TEST_BATCH in the top CMakeLists.txt).
function(morvantis_add_test_executable name)
  add_executable(${name} ${ARGN})
  morvantis_test_settings(${name})
  if(TARGET morvantis_test_pch)
    morvantis_precompile_from(${name} morvantis_test_pch)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ENVIRONMENT "MORVANTIS_OUTPUT_DIR=${MORVANTIS_OUTPUT_DIR}")
endfunction()

# Compiles the target's sources MORVANTIS_TEST_BATCH at a time, each batch
# as one translation unit: the test framework's headers and templates are
# then read and instantiated once a batch instead of once a file. A source
# that cannot share a unit (its file-local names clash with another's) is
# named in its folder's SKIP_UNITY_BUILD_INCLUSION.
function(morvantis_batch_sources target)
  if(MORVANTIS_TEST_BATCH GREATER 1)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${MORVANTIS_TEST_BATCH})
    # A test's fixture in an anonymous namespace is local to its batch, as
    # it is to its file: GCC warns of it in any included file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
