// The worker: runs the program's line loop (recognize_web.cpp) on what the
// page sends, one job at a time, and answers with the whole output as a
// Blob, its first bytes to show, and the counts of the verdicts. A job is
// { id, bytes: ArrayBuffer } or { id, file: File }, with shownBytes, how
// many bytes of the output to send to be shown, and progressFrom, the size
// of input from which it tells how far it is.
// Runs inside the function the page starts the worker from, after the
// emscripten module's factory, createRecognizer.

// How much of a file is read at once: the line loop asks for up to a block.
const fileReadSize = 1 << 20;
// How often progress is told, at most: every 1 % of the input.
const progressSteps = 100;

let recognizer = null;

function describe(error) {
  return error && error.name ? `${error.name}: ${error.message}` : String(error);
}

function run(job) {
  const started = performance.now();
  const total = job.file ? job.file.size : job.bytes.byteLength;
  const reader = job.file ? new FileReaderSync() : null;
  const tellProgress = total >= job.progressFrom;
  const step = Math.max(1, Math.floor(total / progressSteps));
  let position = 0;
  let nextProgress = step;
  let readProblem = null;
  let keepProblem = null;
  recognizer.readInput = (destination) => {
    const limit = Math.min(destination.length, total - position, fileReadSize);
    if (limit <= 0) {
      return 0;
    }
    let bytes;
    if (reader) {
      try {
        bytes = new Uint8Array(reader.readAsArrayBuffer(job.file.slice(position, position + limit)));
      } catch (error) {
        readProblem = describe(error);
        return -1;
      }
    } else {
      bytes = new Uint8Array(job.bytes, position, limit);
    }
    destination.set(bytes);
    position += bytes.length;
    if (tellProgress && (position >= nextProgress || position === total)) {
      nextProgress = position + step;
      postMessage({ type: 'progress', id: job.id, done: position, total });
    }
    return bytes.length;
  };

  const parts = [];
  const shown = new Uint8Array(job.shownBytes);
  let shownUsed = 0;
  let size = 0;
  recognizer.takeOutput = (bytes) => {
    try {
      if (shownUsed < shown.length) {
        const taken = bytes.subarray(0, shown.length - shownUsed);
        shown.set(taken, shownUsed);
        shownUsed += taken.length;
      }
      // The Blob copies the bytes: the view of the module's memory is
      // reused for the next ones.
      parts.push(new Blob([bytes]));
      size += bytes.length;
      return 0;
    } catch (error) {
      keepProblem = describe(error);
      return -1;
    }
  };

  const result = { type: 'result', id: job.id, total, read: position };
  try {
    result.kind = recognizer.UTF8ToString(recognizer._webRun());
  } catch (error) {
    // The module stopped (out of memory where nothing could catch it): the
    // page starts another worker.
    result.kind = 'aborted';
    result.problem = describe(error);
  }
  result.read = position;
  if (result.kind !== 'aborted') {
    result.line = recognizer._webFailureLine();
    result.linesIn = recognizer._webLinesIn();
    result.linesNotIn = recognizer._webLinesNotIn();
  }
  result.problem = result.problem || readProblem || keepProblem;
  result.size = size;
  result.shown = shown.slice(0, shownUsed).buffer;
  result.blob = result.kind === 'complete' ? new Blob(parts, { type: 'text/plain' }) : null;
  result.seconds = (performance.now() - started) / 1000;
  recognizer.readInput = recognizer.takeOutput = null;
  postMessage(result, [result.shown]);
}

const starting = createRecognizer().then(
  (module) => {
    recognizer = module;
    postMessage({ type: 'ready', version: module.UTF8ToString(module._webVersion()) });
  },
  (error) => postMessage({ type: 'failed', problem: describe(error) }),
);

onmessage = (event) => {
  starting.then(() => run(event.data));
};
