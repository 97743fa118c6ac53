# The compiled resource script of a Windows build depends on every file the
# script includes: ninja lists each among the inputs of the script's object.
# Usage: cmake -DBUILD=<build tree> -DINPUTS=<files> -P rc_dependencies_test.cmake
execute_process(COMMAND ninja -C ${BUILD} -t targets all OUTPUT_VARIABLE targets)
string(REGEX MATCH "[^\n:]*vornak\\.rc\\.(res|obj)" object "${targets}")
if(NOT object)
  message(FATAL_ERROR "no object of vornak.rc among the build's targets")
endif()
execute_process(COMMAND ninja -C ${BUILD} -t query ${object} OUTPUT_VARIABLE query)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  string(FIND "${query}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${object} is not rebuilt when ${name} changes:\n${query}")
  endif()
endforeach()
message(STATUS "${object} depends on every file the script includes")
