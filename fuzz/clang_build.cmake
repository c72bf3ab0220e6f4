# The fuzz folder as a project of its own, built with clang, then its tests run.
# Usage: cmake -DSOURCE=fuzz -DBINARY=dir -DCOMPILER=clang++ [-DWERROR=ON] -P clang_build.cmake
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE};-B;${BINARY};-G;Ninja;-DCMAKE_BUILD_TYPE=RelWithDebInfo;-DCMAKE_CXX_COMPILER=${COMPILER};-DVORTAMIS_WERROR=${WERROR}"
    "${CMAKE_COMMAND};--build;${BINARY};-j;4"
    "${CMAKE_CTEST_COMMAND};--test-dir;${BINARY};--output-on-failure;--no-tests=error")
  execute_process(COMMAND ${step} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Failed: ${step}")
  endif()
endforeach()
