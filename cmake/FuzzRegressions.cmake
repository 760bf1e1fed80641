# Run by ctest (cmake -P): runs the fuzzer FUZZER once on every file in the folders REGRESSIONS
# and SEEDS, whether it is a libFuzzer binary or one built with fuzz/replay_main.cpp; both name
# each file as they run it. Fails when REGRESSIONS holds nothing, since that proves nothing.
file(GLOB kept LIST_DIRECTORIES false "${REGRESSIONS}/*")
file(GLOB seeds LIST_DIRECTORIES false "${SEEDS}/*")
if(NOT kept)
  message(FATAL_ERROR "no inputs in ${REGRESSIONS}: keep at least one (see fuzz/README.md)")
endif()
list(SORT kept)
list(SORT seeds)
execute_process(COMMAND "${FUZZER}" ${kept} ${seeds} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${status}) on the last input it names above")
endif()
