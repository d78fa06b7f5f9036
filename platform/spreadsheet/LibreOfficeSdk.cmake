# Finds the LibreOffice SDK and makes the UNO C++ headers of the types we use with cppumaker.
# Defines the interface target vt_uno (include paths, libraries, rpath) and LIBREOFFICE_PROGRAM_DIR.

find_path(LIBREOFFICE_SDK_DIR NAMES bin/cppumaker
  HINTS $ENV{OO_SDK_HOME} /usr/lib/libreoffice/sdk /opt/libreoffice/sdk
  DOC "LibreOffice SDK folder")
find_path(LIBREOFFICE_PROGRAM_DIR NAMES types.rdb
  HINTS $ENV{OFFICE_PROGRAM_PATH} ${LIBREOFFICE_SDK_DIR}/../program /usr/lib/libreoffice/program
  DOC "LibreOffice program folder")
if(NOT LIBREOFFICE_SDK_DIR OR NOT LIBREOFFICE_PROGRAM_DIR)
  message(FATAL_ERROR "LibreOffice SDK not found: install libreoffice-dev and libreoffice-calc-nogui")
endif()
find_program(LIBREOFFICE_CPPUMAKER cppumaker HINTS ${LIBREOFFICE_SDK_DIR}/bin NO_DEFAULT_PATH REQUIRED)
set(LIBREOFFICE_TYPES ${LIBREOFFICE_PROGRAM_DIR}/types.rdb ${LIBREOFFICE_PROGRAM_DIR}/types/offapi.rdb)

set(uno_types
  com.sun.star.awt.XWindow com.sun.star.awt.FontSlant com.sun.star.awt.FontUnderline com.sun.star.awt.FontWeight
  com.sun.star.beans.PropertyValue com.sun.star.beans.XPropertySet com.sun.star.beans.XMultiPropertySet
  com.sun.star.bridge.XBridge com.sun.star.bridge.BridgeFactory
  com.sun.star.connection.Connector com.sun.star.connection.NoConnectException
  com.sun.star.configuration.theDefaultProvider com.sun.star.beans.NamedValue
  com.sun.star.container.XEnumerationAccess com.sun.star.container.XIndexAccess com.sun.star.container.XNameAccess
  com.sun.star.document.MacroExecMode com.sun.star.document.UpdateDocMode
  com.sun.star.frame.XComponentLoader com.sun.star.frame.Desktop com.sun.star.frame.DispatchHelper com.sun.star.frame.XModel
  com.sun.star.frame.XController com.sun.star.frame.XStorable com.sun.star.frame.XDispatchHelper
  com.sun.star.frame.XDispatchProvider com.sun.star.frame.XFrame
  com.sun.star.lang.XComponent com.sun.star.lang.XMultiComponentFactory com.sun.star.lang.XMultiServiceFactory
  com.sun.star.lang.XServiceInfo com.sun.star.lang.DisposedException com.sun.star.lang.Locale
  com.sun.star.sheet.CellDeleteMode com.sun.star.sheet.CellFlags com.sun.star.sheet.CellInsertMode
  com.sun.star.sheet.TablePageBreakData com.sun.star.sheet.XCellRangeAddressable
  com.sun.star.sheet.XCellRangeData com.sun.star.sheet.XCellRangeMovement
  com.sun.star.sheet.XHeaderFooterContent com.sun.star.sheet.XPrintAreas com.sun.star.sheet.XSheetOperation
  com.sun.star.sheet.XSheetPageBreak com.sun.star.sheet.XSpreadsheet com.sun.star.sheet.XSpreadsheetDocument
  com.sun.star.sheet.XSpreadsheetView com.sun.star.sheet.XViewFreezable com.sun.star.sheet.XCellRangeReferrer
  com.sun.star.style.XStyleFamiliesSupplier
  com.sun.star.table.BorderLine2 com.sun.star.table.BorderLineStyle com.sun.star.table.CellHoriJustify
  com.sun.star.table.CellVertJustify2 com.sun.star.table.TableBorder2 com.sun.star.table.XCell
  com.sun.star.table.XCellRange com.sun.star.table.XColumnRowRange
  com.sun.star.text.XText com.sun.star.text.XTextField com.sun.star.text.XTextContent
  com.sun.star.text.ControlCharacter com.sun.star.text.XTextCursor com.sun.star.text.XParagraphCursor
  com.sun.star.sheet.XSheetCellCursor com.sun.star.sheet.XUsedAreaCursor com.sun.star.sheet.XSheetCellRange com.sun.star.sheet.XViewPane
  com.sun.star.sheet.XCellRangesQuery com.sun.star.sheet.XSheetCellRanges
  com.sun.star.frame.XDispatchHelper com.sun.star.beans.XPropertySetInfo com.sun.star.document.XViewDataSupplier
  com.sun.star.uno.XComponentContext com.sun.star.uno.DeploymentException
  com.sun.star.util.XCloseable com.sun.star.util.XMergeable com.sun.star.util.XNumberFormatsSupplier com.sun.star.util.XNumberFormats
  com.sun.star.util.XNumberFormatTypes com.sun.star.util.NumberFormat com.sun.star.util.XProtectable
  com.sun.star.view.DocumentZoomType com.sun.star.view.XSelectionSupplier)

set(LIBREOFFICE_UNO_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/uno_include)
set(uno_stamp ${LIBREOFFICE_UNO_INCLUDE}/cppumaker.stamp)
list(JOIN uno_types ";" uno_type_arg)
add_custom_command(OUTPUT ${uno_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LIBREOFFICE_UNO_INCLUDE}
  COMMAND ${LIBREOFFICE_CPPUMAKER} -O${LIBREOFFICE_UNO_INCLUDE} "-T${uno_type_arg}" ${LIBREOFFICE_TYPES}
  COMMAND ${CMAKE_COMMAND} -E touch ${uno_stamp}
  DEPENDS ${LIBREOFFICE_TYPES} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Generating UNO headers with cppumaker"
  VERBATIM)
add_custom_target(vt_uno_headers DEPENDS ${uno_stamp})

add_library(vt_uno INTERFACE)
add_dependencies(vt_uno vt_uno_headers)
target_include_directories(vt_uno SYSTEM INTERFACE ${LIBREOFFICE_UNO_INCLUDE} ${LIBREOFFICE_SDK_DIR}/include)
target_compile_definitions(vt_uno INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_libraries(vt_uno INTERFACE
  ${LIBREOFFICE_SDK_DIR}/lib/libuno_cppuhelpergcc3.so ${LIBREOFFICE_SDK_DIR}/lib/libuno_cppu.so
  ${LIBREOFFICE_SDK_DIR}/lib/libuno_salhelpergcc3.so ${LIBREOFFICE_SDK_DIR}/lib/libuno_sal.so
  "-Wl,-rpath,${LIBREOFFICE_PROGRAM_DIR}")
# The UNO bridge finds the C++ type info of exceptions it raises by symbol name; without the
# program's own symbols exported it makes new ones that no catch clause matches.
target_link_options(vt_uno INTERFACE "-Wl,--export-dynamic")
