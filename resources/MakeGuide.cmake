# Joins pages of the help into one HTML page, which the build then lays out
# as a guide's PDF: the help's styles inline, each page's body in turn, each
# from a new page, without the links that lead around the help.
#   cmake -DHELP_DIR=FOLDER -DPAGES=a.htm,b.htm -DTITLE=TEXT -DOUT=FILE -P MakeGuide.cmake
foreach(variable HELP_DIR PAGES TITLE OUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "MakeGuide.cmake needs -D${variable}=...")
  endif()
endforeach()
file(READ "${HELP_DIR}/help.css" styles)
string(REPLACE "," ";" pages "${PAGES}")
set(body "")
set(page_class "guide-first")
foreach(page ${pages})
  file(READ "${HELP_DIR}/${page}" text)
  string(REGEX REPLACE "^.*<body>" "" text "${text}")
  string(REGEX REPLACE "</body>.*$" "" text "${text}")
  string(REGEX REPLACE "<div class=\"nav\">[^\n]*</div>\n" "" text "${text}")
  string(APPEND body "<div class=\"${page_class}\">\n${text}</div>\n")
  set(page_class "guide-page")
endforeach()
file(WRITE "${OUT}" "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${TITLE}</title>
<style>
${styles}</style>
</head>
<body class=\"guide\">
${body}</body>
</html>
")
