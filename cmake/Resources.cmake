# vantrel_add_resources(TARGET script.rc [INCLUDE_DIRS dir...] [DEFINES NAME[=VALUE]...] [DEPENDS file...])
#
# Compiles the resource script with vantrel-rc at build time and embeds the result in TARGET (a
# shared library, module or executable), which registers it under its own instance handle when
# it is loaded; FindResourceW(vantrel::res::ThisModule(), ...) in TARGET's code then finds it.
# The script's includes and data files are tracked through a dependency file; DEPENDS adds more.
# Once per target. vantrel-rc is referenced by target name, so it may be defined later.
function(vantrel_add_resources target script)
  cmake_parse_arguments(RES "" "" "INCLUDE_DIRS;DEFINES;DEPENDS" ${ARGN})
  if(RES_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vantrel_add_resources: unexpected arguments ${RES_UNPARSED_ARGUMENTS}")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    message(FATAL_ERROR "vantrel_add_resources: ${target} is a ${type}; resources belong to a loaded module")
  endif()
  get_target_property(done ${target} VANTREL_RESOURCES)
  if(done)
    message(FATAL_ERROR "vantrel_add_resources: ${target} has resources already (${done})")
  endif()

  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  set(arguments)
  foreach(dir IN LISTS RES_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND arguments -I "${dir}")
  endforeach()
  foreach(definition IN LISTS RES_DEFINES)
    list(APPEND arguments -D "${definition}")
  endforeach()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND vantrel-rc ${arguments} -o "${output}" --depfile "${output}.d" "${script_path}"
    DEPENDS vantrel-rc "${script_path}" ${RES_DEPENDS}
    DEPFILE "${output}.d"
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  target_link_libraries(${target} PRIVATE VantrelPlatform)
  set_target_properties(${target} PROPERTIES VANTREL_RESOURCES "${script_path}")
endfunction()
