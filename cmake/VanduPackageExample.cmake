# Part of the package test (cmake/VanduPackageCheck.cmake): the manual's
# first example, run as its "Getting started" tells a newcomer to run it from
# the package: the script saved in a folder of its own with a copy of the
# packaged sample list, and the packaged vandu-host.exe run there under Wine
# (through WINE_RUN, scripts/wine-run.sh) with the Vandu.dll beside it.
#
#   vandu_run_first_example(PROBLEM SKIPPED TOP WORK WINE_RUN)
#
# PROBLEM receives a text when the example cannot be found, does not run, or
# prints other than the transcript the manual shows; SKIPPED is set when Wine
# cannot run programs here. WORK is a folder the function may fill.

# The text of the fenced block that begins at `start` (the index of its
# opening "```"), and the index after its closing fence; -1 when unclosed.
function(vandu_fenced_block text_out next_out markdown start)
  string(SUBSTRING "${markdown}" ${start} -1 rest)
  string(FIND "${rest}" "\n" open_end)
  math(EXPR body_start "${open_end} + 1")
  string(SUBSTRING "${rest}" ${body_start} -1 body)
  if(body MATCHES "^```\n")
    set(close 0)
  else()
    string(FIND "${body}" "\n```\n" close)
    if(close EQUAL -1)
      set(${next_out} -1 PARENT_SCOPE)
      return()
    endif()
    math(EXPR close "${close} + 1")
  endif()
  string(SUBSTRING "${body}" 0 ${close} block)
  set(${text_out} "${block}" PARENT_SCOPE)
  math(EXPR next "${start} + ${body_start} + ${close} + 4")
  set(${next_out} ${next} PARENT_SCOPE)
endfunction()

function(vandu_run_first_example problem skipped top work wine_run)
  set(${problem} "" PARENT_SCOPE)
  set(${skipped} OFF PARENT_SCOPE)
  file(READ "${top}/docs/manual.md" markdown)
  string(FIND "${markdown}" "\n```vandu-script\n" at)
  if(at EQUAL -1)
    set(${problem} "docs/manual.md has no example (```vandu-script block)" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${markdown}" 0 ${at} before)
  if(before MATCHES "\n```vandu-list")
    set(${problem} "the manual's first example uses list files of its own: this test runs it on the packaged sample list alone" PARENT_SCOPE)
    return()
  endif()
  math(EXPR at "${at} + 1")
  vandu_fenced_block(script next "${markdown}" ${at})
  if(next EQUAL -1)
    set(${problem} "the manual's first example is not closed" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${markdown}" ${next} -1 rest)
  string(FIND "${rest}" "\n```" fence)
  if(fence EQUAL -1)
    set(${problem} "the manual's first example has no transcript" PARENT_SCOPE)
    return()
  endif()
  math(EXPR fence "${next} + ${fence} + 1")
  string(SUBSTRING "${markdown}" ${fence} 14 opening)
  vandu_fenced_block(transcript after "${markdown}" ${fence})
  if(NOT opening STREQUAL "```transcript\n" OR after EQUAL -1)
    set(${problem} "the manual's first example is not followed by its ```transcript block"
        PARENT_SCOPE)
    return()
  endif()

  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(COPY "${top}/samples/people.txt" DESTINATION "${work}")
  file(WRITE "${work}/first.vsc" "${script}")
  set(ENV{TZ} UTC)
  execute_process(COMMAND "${wine_run}" "${top}/vandu-host.exe" first.vsc
                  WORKING_DIRECTORY "${work}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 77)
    set(${skipped} ON PARENT_SCOPE)
    return()
  endif()
  # The console of Windows ends lines with CR LF.
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT result EQUAL 0 OR NOT output STREQUAL transcript)
    set(${problem} "the manual's first example, run from the package, exited with ${result} and printed:\n${output}--- where the manual shows:\n${transcript}" PARENT_SCOPE)
  endif()
endfunction()
