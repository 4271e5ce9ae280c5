# One line per optional dependency at the end of configure: what was found
# and what the build or the tests do with it (or without it).
function(povtools_summary)
  # assimp: MERIVOX reads mesh files through it when merivox/ found it.
  find_package(assimp QUIET)
  set(merivox_defs "")
  if(TARGET merivox_front)
    get_target_property(merivox_defs merivox_front INTERFACE_COMPILE_DEFINITIONS)
  endif()
  if("MERIVOX_HAVE_ASSIMP=1" IN_LIST merivox_defs)
    message(STATUS "assimp:         ${assimp_VERSION}, MERIVOX reads OBJ, PLY, STL, glTF, ... files")
  else()
    message(STATUS "assimp:         not found, MERIVOX reads RAW files only (apt-get install libassimp-dev)")
  endif()

  # POV-Ray: never needed by the build; the render tests and the demo use it.
  find_program(POVRAY_EXECUTABLE povray)
  if(POVRAY_EXECUTABLE)
    execute_process(COMMAND ${POVRAY_EXECUTABLE} --version OUTPUT_VARIABLE out ERROR_VARIABLE out
                    RESULT_VARIABLE ignored)
    string(REGEX MATCH "3\\.[0-9.]+" povray_version "${out}")
    message(STATUS "POV-Ray:        ${POVRAY_EXECUTABLE} ${povray_version}, the render tests and the demo render with it")
  else()
    message(STATUS "POV-Ray:        not found, the render tests are skipped (apt-get install povray povray-includes)")
  endif()

  # oneTBB: reported for the builds that link it.
  find_package(TBB QUIET CONFIG)
  if(TBB_FOUND)
    message(STATUS "oneTBB:         ${TBB_VERSION} found")
  else()
    message(STATUS "oneTBB:         not found (apt-get install libtbb-dev)")
  endif()

  # clang's libFuzzer: the fuzz targets (FUZZ=ON, the fuzz preset, bench/fuzz.sh).
  if(FUZZ)
    message(STATUS "clang fuzzer:   FUZZ=ON, the fuzz targets are built with ${CMAKE_CXX_COMPILER}")
    return()
  endif()
  find_program(CLANGXX_EXECUTABLE clang++)
  if(CLANGXX_EXECUTABLE AND NOT DEFINED CACHE{POVTOOLS_LIBFUZZER})
    set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/libfuzzer-probe)
    file(WRITE ${probe_dir}/probe.cpp
         "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n")
    execute_process(COMMAND ${CLANGXX_EXECUTABLE} -fsanitize=fuzzer probe.cpp -o probe
                    WORKING_DIRECTORY ${probe_dir} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(POVTOOLS_LIBFUZZER ON CACHE INTERNAL "clang++ links libFuzzer")
    else()
      set(POVTOOLS_LIBFUZZER OFF CACHE INTERNAL "clang++ links libFuzzer")
    endif()
  endif()
  if(CLANGXX_EXECUTABLE AND POVTOOLS_LIBFUZZER)
    message(STATUS "clang fuzzer:   ${CLANGXX_EXECUTABLE} with libFuzzer, for the fuzz preset and bench/fuzz.sh")
  elseif(CLANGXX_EXECUTABLE)
    message(STATUS "clang fuzzer:   ${CLANGXX_EXECUTABLE} cannot link libFuzzer (apt-get install libclang-rt-14-dev)")
  else()
    message(STATUS "clang fuzzer:   clang++ not found, no fuzz targets (apt-get install clang libclang-rt-14-dev)")
  endif()
endfunction()

povtools_summary()
