// The two functions recognize_web.cpp calls, handed on to the worker's
// Module.readInput and Module.takeOutput as views of the memory they name.
mergeInto(LibraryManager.library, {
  webReadInput: function (destination, limit) {
    return Module['readInput'](HEAPU8.subarray(destination, destination + limit));
  },
  webTakeOutput: function (bytes, size) {
    return Module['takeOutput'](HEAPU8.subarray(bytes, bytes + size));
  },
});
