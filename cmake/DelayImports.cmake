# Delay-loaded system DLLs for the Windows programs: a DLL linked through
# vornak_delay_imported(<dll>) is loaded the first time one of its
# functions is called, not when the program starts (MinGW's delayimp does
# the loading). The program's code calls the functions as ever.
#
# vornak_delay_imported(<dll> <variable>) sets <variable> to a library to
# link in place of <dll>'s own import library.
find_program(VORNAK_DLLTOOL NAMES ${VORNAK_MINGW_TRIPLE}-dlltool REQUIRED
             DOC "Import library tool (Debian: binutils-mingw-w64)")
find_program(VORNAK_NM NAMES ${VORNAK_MINGW_TRIPLE}-nm REQUIRED)

function(vornak_delay_imported dll variable)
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
    add_dependencies(${target} ${target}_library)
  endif()
  set(${variable} ${target} PARENT_SCOPE)
endfunction()
