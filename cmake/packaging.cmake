# cmake --install and the Debian package (cpack -G DEB in the build folder): the program in
# <prefix>/bin; the tools in <prefix>/libexec/quorvelantix, reached through links
# <prefix>/bin/quorvelantix-TOOL; the man pages in section 1. The Python package's own rule is in
# python/CMakeLists.txt. The rules name targets, not the folders of their sources.
include(GNUInstallDirs)

install(TARGETS quorvelantix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(QX_MAN_PAGES ${PROJECT_SOURCE_DIR}/man/quorvelantix.1)

# The tools need the Python package: installed only beside it.
set(QX_INSTALLED_TOOLS prepare plot-results split-batch accuracy)
if(TARGET qx_python_core)
  set(QX_TOOLS_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quorvelantix)
  install(TARGETS qx_fbm RUNTIME DESTINATION ${QX_TOOLS_DIR})
  # Where the installed tools find the program and the generator (tools/qx_bootstrap.py), relative
  # to their folder, so that an unpacked package works where it lies.
  file(RELATIVE_PATH QX_TOOLS_TO_BIN /prefix/${QX_TOOLS_DIR} /prefix/${CMAKE_INSTALL_BINDIR})
  file(RELATIVE_PATH QX_BIN_TO_TOOLS /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QX_TOOLS_DIR})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/install/qx_installed.py CONTENT
"# Written by the build for cmake --install: the installed program and fBm generator, relative to this folder.
PROGRAM = \"${QX_TOOLS_TO_BIN}/$<TARGET_FILE_NAME:quorvelantix>\"
GENERATOR = \"$<TARGET_FILE_NAME:qx_fbm>\"
")
  install(FILES ${PROJECT_SOURCE_DIR}/tools/qx_bootstrap.py ${PROJECT_SOURCE_DIR}/tools/qx_check.py
                ${CMAKE_BINARY_DIR}/install/qx_installed.py DESTINATION ${QX_TOOLS_DIR})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install ${CMAKE_BINARY_DIR}/man/run ${CMAKE_BINARY_DIR}/man/help)
  foreach(tool ${QX_INSTALLED_TOOLS})
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/${tool} DESTINATION ${QX_TOOLS_DIR})
    file(CREATE_LINK ${QX_BIN_TO_TOOLS}/${tool} ${CMAKE_BINARY_DIR}/install/quorvelantix-${tool} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/install/quorvelantix-${tool} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endforeach()

  # A tool's man page is made by help2man from its --help and its commands' (man/tool-help), with
  # the sections --help does not have from man/TOOL.h2m. The tool runs under the name it is
  # installed by.
  find_program(QX_HELP2MAN help2man)
  if(QX_HELP2MAN)
    set(QX_TOOL_PAGES)
    foreach(tool ${QX_INSTALLED_TOOLS})
      set(name quorvelantix-${tool})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tools/${tool} ${CMAKE_BINARY_DIR}/man/run/${name} SYMBOLIC)
      file(WRITE ${CMAKE_BINARY_DIR}/man/help/${name}
           "#!/bin/sh\nQX_PYTHON_DIR='${CMAKE_BINARY_DIR}/python' PYTHONDONTWRITEBYTECODE=1 exec "
           "'${PROJECT_SOURCE_DIR}/man/tool-help' '${Python_EXECUTABLE}' '${CMAKE_BINARY_DIR}/man/run/${name}'\n")
      file(CHMOD ${CMAKE_BINARY_DIR}/man/help/${name} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
      add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/man/${name}.1
        COMMAND ${QX_HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
                --include=${PROJECT_SOURCE_DIR}/man/${tool}.h2m --output=${CMAKE_BINARY_DIR}/man/${name}.1
                ${CMAKE_BINARY_DIR}/man/help/${name}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/${tool} ${PROJECT_SOURCE_DIR}/man/${tool}.h2m ${PROJECT_SOURCE_DIR}/man/tool-help
                ${PROJECT_SOURCE_DIR}/tools/qx_bootstrap.py qx_python $<TARGET_FILE:qx_python_core>
        VERBATIM)
      list(APPEND QX_TOOL_PAGES ${CMAKE_BINARY_DIR}/man/${name}.1)
    endforeach()
    add_custom_target(qx_man_pages ALL DEPENDS ${QX_TOOL_PAGES})
    list(APPEND QX_MAN_PAGES ${QX_TOOL_PAGES})
  else()
    message(STATUS "The tools' man pages not made: help2man not found (scripts/install-packages package)")
  endif()
endif()
install(FILES ${QX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: the program, the tools and the Python package for Debian's python3 of this
# build (the compiled core is made for that interpreter's version alone).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvelantix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The quorvelantix developers <quorvelantix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "moving-window wavelet estimates of spectral and Hurst exponents of time series")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
if(TARGET qx_python_core)
  math(EXPR QX_PYTHON_NEXT_MINOR "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), \
python3 (<< ${Python_VERSION_MAJOR}.${QX_PYTHON_NEXT_MINOR}), python3-numpy, python3-pandas")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-matplotlib, python3-tqdm")
endif()
include(CPack)

# The R package's source tarball, the R artifact of the build, beside the Debian package:
# <build>/quorvelantix_X.Y.Z.tar.gz (scripts/test-r makes it too). R CMD build runs over a copy
# of the sources that scripts/build-r-package assembles, which also installs it into <build>/r-lib.
add_custom_target(r_source_package
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-r-package ${CMAKE_BINARY_DIR}/r-lib ${CMAKE_BINARY_DIR}
  USES_TERMINAL VERBATIM)
