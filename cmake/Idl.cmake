# vantrel_add_idl(TARGET DESCRIPTION.idl [OUT_HEADER file.h] [OUT_TLB file.tlb])
#
# Compiles an interface description with idlc at build time into a C++ header (the interfaces
# in slot order, their GUIDs) and a compact type library; OUT_HEADER and OUT_TLB default to the
# description's name in the current binary folder. TARGET is an INTERFACE library: linking it
# puts the header's folder on the include path and builds both outputs first. The paths are set
# as <TARGET>_HEADER and <TARGET>_TLB in the caller's scope, and as the target properties
# VANTREL_IDL_HEADER and VANTREL_IDL_TLB. A library then carries the type library as its
# resource TYPELIB 1: its script says `1 TYPELIB "name.tlb"`, and vantrel_add_resources gets
# INCLUDE_DIRS ${CMAKE_CURRENT_BINARY_DIR} and DEPENDS ${<TARGET>_TLB}. The compiler target idlc
# is defined under tools/; it is referenced by name, so that may come later.
function(vantrel_add_idl target description)
  cmake_parse_arguments(IDL "" "OUT_HEADER;OUT_TLB" "" ${ARGN})
  if(IDL_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vantrel_add_idl: unexpected arguments ${IDL_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(source ${description} ABSOLUTE)
  get_filename_component(stem ${description} NAME_WE)
  if(NOT IDL_OUT_HEADER)
    set(IDL_OUT_HEADER ${stem}.h)
  endif()
  if(NOT IDL_OUT_TLB)
    set(IDL_OUT_TLB ${stem}.tlb)
  endif()
  get_filename_component(header ${IDL_OUT_HEADER} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(tlb ${IDL_OUT_TLB} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(header_dir ${header} DIRECTORY)

  add_custom_command(
    OUTPUT ${header} ${tlb}
    COMMAND idlc ${source} --header ${header} --tlb ${tlb}
    DEPENDS idlc ${source}
    COMMENT "Compiling interface description ${stem}.idl"
    VERBATIM)
  add_custom_target(${target}_generate DEPENDS ${header} ${tlb})

  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_generate)
  target_include_directories(${target} INTERFACE ${header_dir})
  set_target_properties(${target} PROPERTIES VANTREL_IDL_HEADER ${header} VANTREL_IDL_TLB ${tlb})
  set(${target}_HEADER ${header} PARENT_SCOPE)
  set(${target}_TLB ${tlb} PARENT_SCOPE)
endfunction()
