# Exec lines of installed entries, included by the install scripts. A path is written as one
# argument in double quotes with the four characters that stay special inside them ('"', '`',
# '$', '\') escaped by a backslash: the quoting desktop entries use, which D-Bus
# service files share. Paths with line breaks cannot be written in either.

function(widget_quoted_exec_argument out text)
  if(text MATCHES "[\r\n]")
    message(FATAL_ERROR "An Exec path cannot hold a line break: ${text}")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "`" "\\`" text "${text}")
  string(REPLACE "$" "\\$" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The argument as a desktop entry value: a desktop entry reads its string escapes before the
# quoting, so every backslash is doubled once more, and "%" starts a field code unless doubled.
function(widget_desktop_exec_argument out text)
  widget_quoted_exec_argument(quoted "${text}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()
