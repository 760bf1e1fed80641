# Applies VANTREL_SANITIZE to everything built after this point.
if(VANTREL_SANITIZE)
  string(REPLACE ";" "," _vantrel_sanitizers "${VANTREL_SANITIZE}")
  add_compile_options(-fsanitize=${_vantrel_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_vantrel_sanitizers})
  message(STATUS "Sanitizers: ${_vantrel_sanitizers}")
endif()

# The fuzzers' tree: every library (and so every test of the tree) carries libFuzzer's coverage
# instrumentation without its runtime, so each fuzzer is steered by the code it reaches, wherever
# that code is linked from. Elsewhere the callbacks are the sanitizer runtime's empty defaults.
if(VANTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTREL_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
