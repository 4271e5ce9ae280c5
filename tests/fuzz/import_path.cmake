# Sets `var` to TRUE when the front end was built with assimp and so has the
# import path that import_fuzz drives.
function(front_has_import_path var)
  get_target_property(front_defs merivox_front INTERFACE_COMPILE_DEFINITIONS)
  if("${front_defs}" MATCHES "MERIVOX_HAVE_ASSIMP")
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()
