# Gives a Windows program its application manifest (res/program.manifest.in)
# as resource 1 of type 24, the place Windows reads it from at start-up.
# COMMON_CONTROLS asks for version 6 of the common controls: the themed
# look of current Windows, for a program with windows.
# Windows before 10 1903 ignores the UTF-8 code page and runs a program in
# the user's legacy ANSI code page; a build without it (the windows-legacy
# preset) runs the programs so under Wine, to show that every name still
# crosses whole. The tests' own programs keep it: they name files in UTF-8.
option(VORNAK_UTF8_CODE_PAGE "Ask for the UTF-8 code page in the programs' manifests" ON)

function(vornak_add_manifest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "COMMON_CONTROLS;TEST" "" "")
  set(MANIFEST_CODE_PAGE "")
  if(VORNAK_UTF8_CODE_PAGE OR arg_TEST)
    set(MANIFEST_CODE_PAGE [=[      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
]=])
  endif()
  set(MANIFEST_NAME "${target}")
  set(MANIFEST_DEPENDENCY "")
  if(arg_COMMON_CONTROLS)
    set(MANIFEST_DEPENDENCY [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
]=])
  endif()
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/res/program.manifest.in ${manifest} @ONLY)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest.rc)
  file(WRITE ${script} "1 24 \"${manifest}\"\n")
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${manifest})
  target_sources(${target} PRIVATE ${script})
endfunction()
