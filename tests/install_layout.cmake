# Installs the build at BUILD_DIR into the empty prefix PREFIX and fails unless
# exactly one file arrives there: the program, executable, as bin/korvane-updater.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
if(NOT installed STREQUAL "bin/korvane-updater")
  message(FATAL_ERROR "installed: [${installed}]; expected: [bin/korvane-updater]")
endif()
execute_process(COMMAND test -x "${PREFIX}/bin/korvane-updater" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PREFIX}/bin/korvane-updater is not executable")
endif()
file(REMOVE_RECURSE "${PREFIX}")
