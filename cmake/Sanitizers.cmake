# Applies VANTREL_SANITIZE to everything built after this point.
if(VANTREL_SANITIZE)
  string(REPLACE ";" "," _vantrel_sanitizers "${VANTREL_SANITIZE}")
  add_compile_options(-fsanitize=${_vantrel_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_vantrel_sanitizers})
  message(STATUS "Sanitizers: ${_vantrel_sanitizers}")
endif()
