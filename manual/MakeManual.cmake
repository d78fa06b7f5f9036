# Makes the PDF of the manual's HTML with LibreOffice Writer:
#   cmake -DSOFFICE=soffice -DSOURCE=manual.html -DWORK=folder -DOUTPUT=file.pdf -P MakeManual.cmake
# The office runs headless with a user profile of its own under WORK, so it neither reads nor
# changes the user's profile and does not hand the job to an office that is already running.
cmake_minimum_required(VERSION 3.25)
get_filename_component(name "${SOURCE}" NAME_WE)
set(outDir "${WORK}/pdf")
set(made "${outDir}/${name}.pdf")
string(REPLACE " " "%20" profile "file://${WORK}/office-profile")
# Headings become the PDF's bookmarks.
set(filter [[pdf:writer_pdf_Export:{"ExportBookmarks":{"type":"boolean","value":"true"}}]])
file(REMOVE "${made}")
# An office now and then ends without its file on a busy machine: one more try then.
foreach(attempt 1 2)
  execute_process(
    COMMAND "${SOFFICE}" --headless --norestore --nologo "-env:UserInstallation=${profile}"
      "--infilter=HTML (StarWriter)" --convert-to "${filter}" --outdir "${outDir}" "${SOURCE}"
    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log TIMEOUT 300)
  if(EXISTS "${made}")
    break()
  endif()
endforeach()
if(NOT EXISTS "${made}")
  message(FATAL_ERROR "LibreOffice Writer (libreoffice-writer-nogui) made no PDF of ${SOURCE} (${result}):\n${log}")
endif()
file(COPY_FILE "${made}" "${OUTPUT}")
