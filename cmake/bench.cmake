# Benchmarks: `cmake --build <dir> --target bench` (or bench-quick) runs
# bench/run on the zeb of this build directory, and bench-kernel runs
# bench/kernel (the whole kernel tree, a few minutes).  None of the targets is
# part of the default build, and none needs anything at configure time; the
# scripts install their tools and inputs themselves.  Build in Release for
# figures that mean something.
foreach(_zeb_bench_kind IN ITEMS bench bench-quick)
  if(_zeb_bench_kind STREQUAL "bench-quick")
    set(_zeb_bench_args --quick)
  else()
    set(_zeb_bench_args)
  endif()
  add_custom_target(${_zeb_bench_kind}
    COMMAND ${CMAKE_COMMAND} -E env ZEB=$<TARGET_FILE:zeb>
            ${CMAKE_SOURCE_DIR}/bench/run ${_zeb_bench_args}
    DEPENDS zeb
    USES_TERMINAL
    COMMENT "Running bench/run ${_zeb_bench_args} on $<TARGET_FILE:zeb>")
endforeach()
add_custom_target(bench-kernel
  COMMAND ${CMAKE_COMMAND} -E env ZEB=$<TARGET_FILE:zeb>
          ${CMAKE_SOURCE_DIR}/bench/kernel
  DEPENDS zeb
  USES_TERMINAL
  COMMENT "Running bench/kernel on $<TARGET_FILE:zeb>")
unset(_zeb_bench_kind)
unset(_zeb_bench_args)

# The main set's documents against the checksums recorded before the speed
# work (bench/checksums.txt); skipped when bench/corpus has not fetched the
# main set on this machine.
if(ZEB_TESTS)
  add_test(NAME bench.main_set_document
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/bench/main_set_document.sh
                   $<TARGET_FILE:zeb> ${CMAKE_SOURCE_DIR})
  set_tests_properties(bench.main_set_document PROPERTIES
                       SKIP_RETURN_CODE 77 LABELS bench TIMEOUT 120)
endif()
