# The configure step's engine version check (cmake/EngineVersion.cmake), run
# on headers of other versions: with the wraps on, another version stops it
# in one line naming both; the version the wraps are written for, or the
# wraps off, lets it go on.
#   cmake -DCHECK=cmake/EngineVersion.cmake -DWORK=DIR -P EngineVersionCheck.cmake
include("${CHECK}")

function(run_check version wraps out_result out_output)
  set(header "${WORK}/version-${version}.h")
  file(WRITE "${header}" "#ifndef FZ_VERSION\n#define FZ_VERSION \"${version}\"\n#endif\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DENGINE_VERSION_HEADER=${header} -DMORVANTIS_ENGINE_WRAPS=${wraps}
                  -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(wanted "${MORVANTIS_ENGINE_WRAPS_VERSION}")
foreach(other 1.22.0 1.21.0 1.21.10 2.0.0)
  run_check(${other} ON result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "MuPDF ${other} with the wraps on was let through:\n${output}")
  endif()
  string(REGEX MATCHALL "[^\n]*MuPDF ${other}[^\n]*" lines "${output}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT lines MATCHES "need ${wanted}")
    message(FATAL_ERROR "MuPDF ${other}: no one line naming ${other} and ${wanted}:\n${output}")
  endif()
  run_check(${other} OFF result output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "MuPDF ${other} with the wraps off was stopped:\n${output}")
  endif()
endforeach()
run_check(${wanted} ON result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "MuPDF ${wanted}, the wraps' own version, was stopped:\n${output}")
endif()
