# Precompiled headers. Most of a source's parsing time goes to the standard
# library's headers (and, in a test, to GoogleTest's): each library reads
# them once into a precompiled header instead of once a source.
#
# Only third-party headers go in: CMake compiles a precompiled header as a
# system header, so a header of ours in it would lose its warnings. Our own
# headers cost little to parse next to these.
#
# A precompiled header is used only with the flags and macros it was made
# with (-Winvalid-pch with -Werror stops a build that breaks this), so
# libraries that share one share their compile settings: the plug-in's
# folder libraries one, the test executables another.
#
# A source must still include what it uses: a configure with
# -DMORVANTIS_PCH=OFF builds without them and shows any include missing.
option(MORVANTIS_PCH "Precompile the standard library's and the test framework's headers" ON)

set(MORVANTIS_PCH_HEADERS
  <algorithm> <chrono> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <ctime> <deque> <exception> <filesystem> <functional> <iosfwd>
  <list> <map> <memory> <mutex> <set> <string> <unordered_map>
  <unordered_set> <utility> <vector>)
set(MORVANTIS_TEST_PCH_HEADERS ${MORVANTIS_PCH_HEADERS} <regex> <gtest/gtest.h>)

# ccache caches a compile that uses a precompiled header only when it is told
# not to look for time macros and #defines hidden in it, and, with GCC, sees
# the header named in its preprocessed output. The launcher is given those
# settings (added to the user's own sloppiness) when it is ccache.
if(MORVANTIS_PCH AND CMAKE_CXX_COMPILER_LAUNCHER)
  list(GET CMAKE_CXX_COMPILER_LAUNCHER 0 morvantis_launcher)
  get_filename_component(morvantis_launcher_name "${morvantis_launcher}" NAME)
  if(morvantis_launcher_name STREQUAL "ccache")
    execute_process(COMMAND "${morvantis_launcher}" --get-config sloppiness
      OUTPUT_VARIABLE morvantis_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE " " "" morvantis_sloppiness "${morvantis_sloppiness}")
    string(REPLACE "," ";" morvantis_sloppiness "${morvantis_sloppiness}")
    list(APPEND morvantis_sloppiness pch_defines time_macros)
    list(REMOVE_DUPLICATES morvantis_sloppiness)
    list(REMOVE_ITEM morvantis_sloppiness "")
    string(REPLACE ";" "," morvantis_sloppiness "${morvantis_sloppiness}")
    find_program(MORVANTIS_ENV env REQUIRED)
    # A normal variable: every target made from here on takes it.
    set(CMAKE_CXX_COMPILER_LAUNCHER
      "${MORVANTIS_ENV}" "CCACHE_SLOPPINESS=${morvantis_sloppiness}" ${CMAKE_CXX_COMPILER_LAUNCHER})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(MORVANTIS_PCH_CCACHE_OPTIONS -fpch-preprocess)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      set(MORVANTIS_PCH_CCACHE_OPTIONS -Xclang -fno-pch-timestamp)
    endif()
  endif()
endif()

# The target precompiles the given headers for its own sources.
function(morvantis_precompile target)
  if(MORVANTIS_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE ${MORVANTIS_PCH_CCACHE_OPTIONS})
  endif()
endfunction()

# The target's sources use the precompiled header of holder, whose compile
# settings they share.
function(morvantis_precompile_from target holder)
  if(MORVANTIS_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
    target_compile_options(${target} PRIVATE ${MORVANTIS_PCH_CCACHE_OPTIONS})
  endif()
endfunction()
