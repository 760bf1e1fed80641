# Warnings every target of the project is built with.
add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-non-virtual-dtor
  -Wno-missing-field-initializers)
