# Reliability builds: the libFuzzer targets (clang only, -DZEB_FUZZ=ON) and the
# allocation-failure test, which needs an executable of its own because it
# replaces the global allocation functions.

option(ZEB_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(ZEB_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "ZEB_FUZZ needs clang (for example CC=clang CXX=clang++); "
                    "the fuzz targets are not built with ${CMAKE_CXX_COMPILER_ID}")
  else()
    # Coverage feedback for the code under test; the fuzzing engine itself is
    # linked into the targets only.
    target_compile_options(zebcore PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(zeb PRIVATE -fsanitize=fuzzer-no-link)

    add_library(zeb_fuzz_support STATIC ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp)
    target_link_libraries(zeb_fuzz_support PUBLIC zebcore)
    target_compile_options(zeb_fuzz_support PRIVATE -fsanitize=fuzzer-no-link)

    foreach(name source switches response c_analysis)
      add_executable(zeb_fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${name}.cpp)
      target_link_libraries(zeb_fuzz_${name} PRIVATE zeb_fuzz_support)
      target_compile_options(zeb_fuzz_${name} PRIVATE -fsanitize=fuzzer)
      target_link_options(zeb_fuzz_${name} PRIVATE -fsanitize=fuzzer)
    endforeach()
  endif()
endif()

if(ZEB_TESTS)
  # Fails the Nth allocation of a complete in-process run, for N = 1, 2, ...
  add_executable(zeb_alloc_failure_test
                 ${CMAKE_SOURCE_DIR}/tests/reliability/alloc_failure_main.cpp)
  target_link_libraries(zeb_alloc_failure_test PRIVATE zebcore)
  add_test(NAME reliability.allocation_failure COMMAND zeb_alloc_failure_test)
  set_tests_properties(reliability.allocation_failure PROPERTIES TIMEOUT 120)
endif()
