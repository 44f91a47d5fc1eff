# Makes the page in PAGE from the emscripten module MODULE and the files in
# SOURCE: index.html as it is, and recognize.js, the worker's function (the
# module's factory and worker.js) followed by the page's script, page.js.
#
#   cmake -DMODULE=recognize-wasm.js -DSOURCE=web -DPAGE=page -P web/page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${MODULE}" module)
file(READ "${SOURCE}/worker.js" worker)
file(READ "${SOURCE}/page.js" script)
file(WRITE "${PAGE}/recognize.js"
     "// recognize in a browser: the page's script, with the program's recognizer and\n"
     "// line loop in WebAssembly inside the worker's function.\n"
     "function recognizeWorker() {\n${module}\n${worker}}\n\n${script}")
configure_file("${SOURCE}/index.html" "${PAGE}/index.html" COPYONLY)
