# Delay-loaded system DLLs for the Windows programs: a DLL linked through
# vornak_delay_imported(<dll>) is loaded the first time one of its
# functions is called, not when the program starts (MinGW's delayimp does
# the loading). The program's code calls the functions as ever.
#
# vornak_delay_imported(<dll> <variable> <function>...) sets <variable> to a
# library to link in place of <dll>'s own import library. The functions are
# those the program calls, with their stdcall decoration (Name@bytes): the
# i686 linker keeps a function's loading stub only if something names it,
# and without the stub its slot stays 0 and the first call crashes. The
# delay slot test (tests/windows/delay_slots_test.sh) fails on any slot
# left 0, so a function added to the code but not here is caught.
find_program(VORNAK_DLLTOOL NAMES ${VORNAK_MINGW_TRIPLE}-dlltool REQUIRED
             DOC "Import library tool (Debian: binutils-mingw-w64)")
find_program(VORNAK_NM NAMES ${VORNAK_MINGW_TRIPLE}-nm REQUIRED)

function(vornak_delay_imported dll variable)
  set(functions ${ARGN})
  set(target vornak_delay_${dll})
  if(NOT TARGET ${target})
    find_library(VORNAK_${dll}_IMPORTS NAMES ${dll} REQUIRED NO_CACHE)
    set(library ${PROJECT_BINARY_DIR}/delay-imports/lib${dll}_delay.a)
    add_custom_command(
      OUTPUT ${library}
      COMMAND ${CMAKE_COMMAND} -DNM=${VORNAK_NM} -DDLLTOOL=${VORNAK_DLLTOOL}
              -DIMPORTS=${VORNAK_${dll}_IMPORTS} -DDLL=${dll}.dll -DOUTPUT=${library}
              -P ${PROJECT_SOURCE_DIR}/cmake/MakeDelayImports.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/cmake/MakeDelayImports.cmake
      COMMENT "Delay-load import library for ${dll}.dll"
      VERBATIM)
    add_custom_target(${target}_library DEPENDS ${library})
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library}
                                               INTERFACE_LINK_LIBRARIES delayimp)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      list(TRANSFORM functions PREPEND "LINKER:-u,_")
      set_target_properties(${target} PROPERTIES INTERFACE_LINK_OPTIONS "${functions}")
    endif()
    add_dependencies(${target} ${target}_library)
  endif()
  set(${variable} ${target} PARENT_SCOPE)
endfunction()
