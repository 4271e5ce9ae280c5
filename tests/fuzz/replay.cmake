# Every fuzz target (tests/fuzz/<target>.cpp, named *_fuzz) is also built
# without libFuzzer around replay_main.cpp, and a test feeds it its seed
# corpus (corpus/<target>/) and its minimized findings (regressions/<target>/)
# in the ordinary and the sanitizer builds. A new target, a new seed or a
# new finding is picked up by these names alone. Not in the libFuzzer build
# (-DFUZZ=ON), whose libraries need the fuzzer's runtime; it replays through
# libFuzzer itself.
if(FUZZ)
  return()
endif()
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
include(${fuzz_dir}/import_path.cmake)
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${fuzz_dir}/*_fuzz.cpp)
foreach(src ${fuzz_sources})
  get_filename_component(target ${src} NAME_WE)
  if(target STREQUAL "import_fuzz")
    # Only a front end built with assimp has the import path.
    front_has_import_path(has_import)
    if(NOT has_import)
      continue()
    endif()
  endif()
  add_executable(${target}_replay ${src} ${fuzz_dir}/replay_main.cpp)
  target_include_directories(${target}_replay PRIVATE ${fuzz_dir})
  # Every library a target may drive; the linker keeps what it uses.
  foreach(lib merivox_front pelvar_units korven_units consoletext)
    if(TARGET ${lib})
      target_link_libraries(${target}_replay PRIVATE ${lib})
    endif()
  endforeach()
  add_test(NAME FuzzReplay.${target}
    COMMAND ${target}_replay ${fuzz_dir}/corpus/${target} ${fuzz_dir}/regressions/${target})
  set_tests_properties(FuzzReplay.${target} PROPERTIES TIMEOUT 900)
endforeach()
