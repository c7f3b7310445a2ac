# Lays out the served folder: exactly the page's files, nothing of the build tree.
# -DPAGE (web/), -DPROGRAM (the linked js, wasm, data), -DNAME, -DOUT (build-web/).
# The worker caches every file but the manifest's screenshots (fetched only by a browser
# offering to install the page); beside each text or program file are its gzip and, with
# Debian's brotli installed, Brotli copies, for a server that sends them as they are.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/icons ${OUT}/screenshots)
set(served index.html tumblo.js manifest.webmanifest)
foreach(f index.html manifest.webmanifest)
  file(COPY ${PAGE}/${f} DESTINATION ${OUT})
endforeach()
# The page script counts the download against the program's and the data's sizes.
file(SIZE ${PROGRAM}/${NAME}.wasm wasm_bytes)
file(SIZE ${PROGRAM}/${NAME}.data data_bytes)
file(READ ${PAGE}/tumblo.js script)
string(REPLACE "@WASM_BYTES@" "${wasm_bytes}" script "${script}")
string(REPLACE "@DATA_BYTES@" "${data_bytes}" script "${script}")
file(WRITE ${OUT}/tumblo.js "${script}")
file(GLOB icons RELATIVE ${PAGE} ${PAGE}/icons/*.png)
foreach(f ${icons})
  file(COPY ${PAGE}/${f} DESTINATION ${OUT}/icons)
  list(APPEND served ${f})
endforeach()
foreach(ext js wasm data)
  file(COPY ${PROGRAM}/${NAME}.${ext} DESTINATION ${OUT})
  list(APPEND served ${NAME}.${ext})
endforeach()
file(GLOB screenshots ${PAGE}/screenshots/*.png)
file(COPY ${screenshots} DESTINATION ${OUT}/screenshots)

# The worker's cache is named after the contents of every file it serves, so a new build
# (and only a new build) replaces it.
set(digest "")
foreach(f ${served})
  file(SHA256 ${OUT}/${f} h)
  string(APPEND digest "${f}:${h}\n")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 version)
set(list "")
foreach(f ${served})
  string(APPEND list "  \"${f}\",\n")
endforeach()
file(READ ${PAGE}/sw.js.in worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "${list}" worker "${worker}")
file(WRITE ${OUT}/sw.js "${worker}")

# The compressed copies: the highest levels, no name or time inside (the same build gives
# the same bytes); the icons and screenshots are compressed already. Debian's zopfli writes
# gzip that any browser reads, 5 to 7 % smaller than gzip -9 (27 KB of a first visit, which
# keeps it within its budget), for about 9 s of one core a build; gzip -9 where it is missing.
find_program(GZIP gzip REQUIRED)
find_program(ZOPFLI zopfli)
find_program(BROTLI brotli)
foreach(f ${served} sw.js)
  if(f MATCHES "\\.png$")
    continue()
  endif()
  if(ZOPFLI)
    execute_process(COMMAND ${ZOPFLI} --i5 ${OUT}/${f} RESULT_VARIABLE failed)
  else()
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${OUT}/${f} RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "gzip ${f} failed")
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f -o ${OUT}/${f}.br ${OUT}/${f} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli ${f} failed")
    endif()
  endif()
endforeach()
