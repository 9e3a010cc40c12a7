# Runs one benchmark program for run_benchmarks and goes on whatever it
# returns: a program that fails (a benchmark that reported an error, a
# crash) gets a line of its own in the ratios file, which the summary
# lists among the errors. Run as
#   cmake -DPROGRAM=<path> -DNAME=<name> -DTIME=<min time> -DRATIOS=<file> -P RunOne.cmake

set(ENV{KORVA_BENCH_RATIOS} "${RATIOS}")
execute_process(COMMAND "${PROGRAM}" "--benchmark_min_time=${TIME}" RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
  file(APPEND "${RATIOS}" "${NAME}\t(program)\tERROR\texit status ${result}\n")
endif()
