# Shared by the source checks run with cmake -P: a file as a list of its lines, and a line as the
# report shows it.

# One list item per line: the characters a CMake list gives a meaning are set aside first
# (";" as <semicolon>, "[" and "]" as <open> and <close>).
function(source_lines content out)
  string(REPLACE ";" "<semicolon>" content "${content}")
  string(REPLACE "[" "<open>" content "${content}")
  string(REPLACE "]" "<close>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# A line of source_lines() as it stands in the file, without its indentation.
function(shown_line line out)
  string(STRIP "${line}" shown)
  string(REPLACE "<semicolon>" ";" shown "${shown}")
  string(REPLACE "<open>" "[" shown "${shown}")
  string(REPLACE "<close>" "]" shown "${shown}")
  set(${out} "${shown}" PARENT_SCOPE)
endfunction()
