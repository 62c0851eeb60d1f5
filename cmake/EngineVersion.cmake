# The PDF engine's version, and the one the host's wraps of engine functions
# are written for.
#
# pdfhost/EngineWraps.cpp replaces a few of the engine's own functions
# (linked with -Wl,--wrap, so the engine's calls reach the host's) with
# versions that read the engine's internal records: a document's block and
# its lexing buffer, a cross-reference entry, a font's metrics, a stream's
# buffer. They are right for one release only, so the configure step reads
# FZ_VERSION from the engine's headers and stops when it is another. Built
# with MORVANTIS_ENGINE_WRAPS=OFF, the host calls the engine's own functions
# and builds on any version (see README, "How it is built").
#
# Included by the build; also run as a script by the check's test:
#   cmake -DENGINE_VERSION_HEADER=FILE -DMORVANTIS_ENGINE_WRAPS=ON|OFF -P EngineVersion.cmake
set(MORVANTIS_ENGINE_WRAPS_VERSION "1.21.1")
# The functions wrapped; README says what each buys.
set(MORVANTIS_ENGINE_WRAPPED
  fz_calloc fz_new_document_of_size fz_new_hash_table compress fz_open_predict
  pdf_resolve_indirect_chain pdf_print_encrypted_obj pdf_tos_make_trm pdf_tos_move_after_char
  pdf_parse_ind_obj)
# MORVANTIS_ENGINE_UNWRAPPED names wrapped functions the host library leaves
# to the engine all the same (a semicolon list; empty by default), so that
# bench/wraps can measure what one wrap buys; the wraps' test keeps them all.
set(MORVANTIS_ENGINE_WRAP_OPTIONS)
set(MORVANTIS_ENGINE_HOST_WRAP_OPTIONS)
set(MORVANTIS_ENGINE_UNWRAPPED_DEFINITIONS)
foreach(name IN LISTS MORVANTIS_ENGINE_UNWRAPPED)
  list(FIND MORVANTIS_ENGINE_WRAPPED "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "MORVANTIS_ENGINE_UNWRAPPED: ${name} is not wrapped (${MORVANTIS_ENGINE_WRAPPED})")
  endif()
endforeach()
foreach(name IN LISTS MORVANTIS_ENGINE_WRAPPED)
  list(APPEND MORVANTIS_ENGINE_WRAP_OPTIONS -Wl,--wrap=${name})
  list(FIND MORVANTIS_ENGINE_UNWRAPPED "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND MORVANTIS_ENGINE_UNWRAPPED_DEFINITIONS MORVANTIS_UNWRAPPED_${name})
  else()
    list(APPEND MORVANTIS_ENGINE_HOST_WRAP_OPTIONS -Wl,--wrap=${name})
  endif()
endforeach()
# What the code of the host and of the wraps' test sees of the choice.
set(MORVANTIS_ENGINE_WRAPS_DEFINITIONS MORVANTIS_ENGINE_WRAPS=$<BOOL:${MORVANTIS_ENGINE_WRAPS}>
    MORVANTIS_ENGINE_WRAPS_VERSION="${MORVANTIS_ENGINE_WRAPS_VERSION}")

# The FZ_VERSION string of the header; empty when it has none.
function(morvantis_engine_version header out)
  set(version "")
  if(EXISTS "${header}")
    file(STRINGS "${header}" line REGEX "^#define FZ_VERSION \"[^\"]*\"")
    if(line MATCHES "\"([^\"]*)\"")
      set(version "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# Stops the configure step, in one line naming both versions, when the wraps
# are on and the header is not of the version they are written for.
function(morvantis_check_engine_version header wraps)
  morvantis_engine_version("${header}" version)
  if(version STREQUAL "")
    message(FATAL_ERROR "no FZ_VERSION in ${header}: is libmupdf-dev installed?")
  endif()
  if(wraps AND NOT version STREQUAL MORVANTIS_ENGINE_WRAPS_VERSION)
    message(FATAL_ERROR
      "MuPDF ${version} found, the wraps need ${MORVANTIS_ENGINE_WRAPS_VERSION} (-DMORVANTIS_ENGINE_WRAPS=OFF)")
  endif()
  set(MORVANTIS_ENGINE_VERSION "${version}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  morvantis_check_engine_version("${ENGINE_VERSION_HEADER}" "${MORVANTIS_ENGINE_WRAPS}")
  message(STATUS "MuPDF ${MORVANTIS_ENGINE_VERSION}")
endif()
