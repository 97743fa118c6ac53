# Writes a delay-load import library for DLL from the toolchain's ordinary
# import library IMPORTS: every function that one names, the same way.
# cmake -DNM=... -DDLLTOOL=... -DIMPORTS=libx.a -DDLL=x.dll -DOUTPUT=libx_delay.a -P
execute_process(COMMAND ${NM} --defined-only ${IMPORTS} OUTPUT_VARIABLE symbols
                COMMAND_ERROR_IS_FATAL ANY)
# "__imp_Name" on 64-bit; "__imp__Name@bytes" for 32-bit stdcall.
string(REGEX MATCHALL "[ \t]I __imp__?[A-Za-z0-9_@?$]+" found "${symbols}")
set(exports "")
foreach(symbol IN LISTS found)
  string(REGEX REPLACE "^[ \t]I __imp_" "" name "${symbol}")
  if(name MATCHES "@[0-9]+$")
    string(REGEX REPLACE "^_" "" name "${name}")
  endif()
  list(APPEND exports "${name}")
endforeach()
list(REMOVE_DUPLICATES exports)
list(LENGTH exports count)
if(count EQUAL 0)
  message(FATAL_ERROR "no functions found in ${IMPORTS}")
endif()
list(JOIN exports "\n" lines)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUTPUT}.def "LIBRARY ${DLL}\nEXPORTS\n${lines}\n")
# --kill-at: the DLL's own names carry no @bytes.
execute_process(COMMAND ${DLLTOOL} --kill-at --input-def ${OUTPUT}.def --dllname ${DLL}
                        --output-delaylib ${OUTPUT}
                COMMAND_ERROR_IS_FATAL ANY)
