// The page: hands the text area's lines, or a file, to the worker, and shows
// what it answers. Runs after the function recognizeWorker, whose source
// starts each worker: a page opened from a folder (file://) may start a
// worker from a Blob, and not from a file beside it.

// From this size of input on, a bar shows how far the work is, with a way
// to cancel it.
const progressFrom = 1 << 20;
// How much of the output is shown on the page; the download has all of it.
const shownBytes = 256 << 10;
const shownLinesMost = 4000;
// The largest output the copy button puts on the clipboard.
const copyMost = 32 << 20;

const element = (id) => document.getElementById(id);
const input = element('input');
const fileInput = element('file');
const output = element('output');
const status = element('status');
const problem = element('problem');
const busy = element('busy');
const progress = element('progress');
const progressLabel = element('progress-label');
const copyButton = element('copy');
const downloadButton = element('download');
const more = element('more');
const source = element('source');

let worker = null;
let nextId = 0;
let running = null; // the job the worker is on
let waiting = null; // the latest job asked for meanwhile
let finished = null; // the last complete result

const count = (n) => n.toLocaleString('en-US');
function size(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1 << 20) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1 << 20)).toFixed(1)} MB`;
}

function startWorker() {
  const url = URL.createObjectURL(
    new Blob([`(${recognizeWorker.toString()})();`], { type: 'text/javascript' }),
  );
  worker = new Worker(url);
  worker.onmessage = (event) => answer(event.data, url);
  worker.onerror = (event) => {
    // Left in the console too: it is a fault of the page's.
    clearOutput();
    showProblem(`The page's worker stopped: ${event.message}. No output is shown.`);
    running = waiting = null;
    busy.hidden = true;
    setState('failed');
    worker.terminate();
    startWorker();
  };
}

function showProblem(text) {
  problem.textContent = text;
  problem.hidden = false;
}

function answer(message, url) {
  if (message.type === 'ready') {
    URL.revokeObjectURL(url);
    element('version').textContent = message.version;
  } else if (message.type === 'failed') {
    showProblem(`The recognizer could not start: ${message.problem}`);
  } else if (running && message.id === running.id) {
    if (message.type === 'progress') {
      progress.value = message.done / message.total;
      progressLabel.textContent = `Deciding: ${size(message.done)} of ${size(message.total)}`;
    } else if (message.type === 'result') {
      running = null;
      busy.hidden = true;
      show(message);
      // A run that failed may leave the module's memory as it was when the
      // failure came: the next run has a new one.
      if (message.kind !== 'complete') {
        worker.terminate();
        startWorker();
      }
      if (waiting) {
        const job = waiting;
        waiting = null;
        post(job);
      }
    }
  }
}

// The page's state, for its style and for tests that drive it: busy while
// the worker is on a job, then done, failed or cancelled; the count of
// results shown goes up by one with each.
function setState(state) {
  document.body.dataset.state = state;
  if (state !== 'busy') {
    document.body.dataset.results = String(Number(document.body.dataset.results || 0) + 1);
  }
}

function post(job) {
  running = job;
  setState('busy');
  if (job.total >= progressFrom) {
    // The output of the input before is not left in view meanwhile.
    clearOutput();
    progress.value = 0;
    progressLabel.textContent = `Deciding: 0 of ${size(job.total)}`;
    busy.hidden = false;
    status.textContent = '';
  }
  worker.postMessage(job, job.bytes ? [job.bytes] : []);
}

// Asks for job; a long job under way is given up for it, a short one is
// let finish first.
function ask(job) {
  job.id = ++nextId;
  job.shownBytes = shownBytes;
  job.progressFrom = progressFrom;
  if (!running) {
    post(job);
  } else if (running.total >= progressFrom) {
    cancel();
    post(job);
  } else {
    waiting = job;
  }
}

function askForText() {
  const bytes = new TextEncoder().encode(input.value);
  source.textContent = 'From the text area above.';
  ask({ bytes: bytes.buffer, total: bytes.length });
}

function askForFile(file) {
  source.textContent = `From the file ${file.name} (${size(file.size)}). Typing in the text area decides its lines instead.`;
  ask({ file, total: file.size });
  // On a narrow screen the output is below the input: it comes into view.
  if (window.matchMedia('(max-width: 60rem)').matches) {
    element('output-heading').scrollIntoView({ block: 'start' });
  }
}

function cancel() {
  if (!running) return;
  worker.terminate();
  startWorker();
  running = null;
  waiting = null;
  busy.hidden = true;
  clearOutput();
  status.textContent = 'Cancelled: the input was not decided to its end, so no output is shown.';
  setState('cancelled');
}

function clearOutput() {
  output.replaceChildren();
  more.hidden = true;
  problem.hidden = true;
  finished = null;
  copyButton.disabled = downloadButton.disabled = true;
}

// Puts the text of an output line into parent as it is shown: bytes that
// are not UTF-8 as U+FFFD, and control bytes in caret notation, as cat -v
// writes them (^@ for NUL, ^M for a carriage return), marked apart from the
// same characters typed.
const decoder = new TextDecoder('utf-8');
function appendVisible(parent, bytes) {
  const text = decoder.decode(bytes);
  const control = /[\x00-\x08\x0b-\x1f\x7f]/g;
  let from = 0;
  for (let found = control.exec(text); found; found = control.exec(text)) {
    parent.append(text.slice(from, found.index));
    const code = found[0].charCodeAt(0);
    const mark = document.createElement('span');
    mark.className = 'control';
    mark.title = `byte 0x${code.toString(16).padStart(2, '0').toUpperCase()}`;
    mark.textContent = `^${String.fromCharCode(code ^ 0x40)}`;
    parent.append(mark);
    from = found.index + 1;
  }
  parent.append(text.slice(from));
}

const inTail = new TextEncoder().encode('" is in the language.');
function endsWith(bytes, tail) {
  if (bytes.length < tail.length) return false;
  const start = bytes.length - tail.length;
  return tail.every((byte, i) => bytes[start + i] === byte);
}

// Shows the output lines in shown, each verdict marked in words as well as
// by its colour; the last line is cut short when more output follows.
function showLines(shown, cut) {
  const fragment = document.createDocumentFragment();
  let start = 0;
  let index = 0;
  while (start < shown.length && index < shownLinesMost) {
    let end = shown.indexOf(10, start);
    const whole = end >= 0;
    if (!whole) end = shown.length;
    const bytes = shown.subarray(start, end);
    const line = document.createElement('div');
    const mark = document.createElement('span');
    const text = document.createElement('span');
    mark.className = 'mark';
    text.className = 'text';
    // Output lines go echo, verdict, echo, verdict: every second is a verdict.
    if (index % 2 === 1) {
      const isIn = whole && endsWith(bytes, inTail);
      line.className = `line verdict ${isIn ? 'in' : 'out'}`;
      mark.textContent = whole ? (isIn ? '✓ in' : '✗ not') : '';
    } else {
      line.className = 'line echo';
    }
    mark.setAttribute('aria-hidden', 'true');
    appendVisible(text, bytes);
    if (!whole && cut) text.append(' …');
    line.append(mark, text);
    fragment.append(line);
    start = end + 1;
    index += 1;
  }
  output.replaceChildren(fragment);
  return index;
}

function show(result) {
  clearOutput();
  document.body.dataset.seconds = String(result.seconds);
  const shown = new Uint8Array(result.shown);
  const lines = result.linesIn + result.linesNotIn;
  const cut = result.size > shown.length;
  const shownLines = showLines(shown, cut);
  if (result.kind === 'complete') {
    finished = result;
    copyButton.disabled = downloadButton.disabled = false;
    setState('done');
    status.textContent = `${count(lines)} ${lines === 1 ? 'line' : 'lines'}: ${count(result.linesIn)} in the language, ${count(result.linesNotIn)} not in the language.`;
    if (cut || shownLines < 2 * lines) {
      more.textContent = `Showing the first ${count(Math.floor(shownLines / 2))} of ${count(lines)} lines (${size(shown.length)} of ${size(result.size)} of output): download output.txt for all of it.`;
      more.hidden = false;
    }
    return;
  }
  const where = `line ${count(result.line)}`;
  const why = {
    readFailed: `The file could not be read at ${where}${result.problem ? ` (${result.problem})` : ''}.`,
    lineTooLarge: `The browser has not the memory to hold ${where}.`,
    writeFailed: `The browser has not the memory to keep the output${result.problem ? ` (${result.problem})` : ''}.`,
    aborted: `The work stopped${result.problem ? ` (${result.problem})` : ''}.`,
  }[result.kind] || `The work ended as ${result.kind}.`;
  showProblem(`${why} The output is not complete: it shows only the lines before.`);
  setState('failed');
  status.textContent = `Stopped after ${count(lines)} ${lines === 1 ? 'line' : 'lines'}: ${count(result.linesIn || 0)} in the language, ${count(result.linesNotIn || 0)} not in the language.`;
}

async function copyOutput() {
  if (!finished) return;
  if (finished.blob.size > copyMost) {
    status.textContent = `The output is ${size(finished.blob.size)}, too large to copy: download it.`;
    return;
  }
  const text = await finished.blob.text();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  status.textContent = `Copied the output, ${size(finished.blob.size)}.`;
}

function downloadOutput() {
  if (!finished) return;
  const url = URL.createObjectURL(finished.blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = 'output.txt';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

input.addEventListener('input', askForText);
element('open').addEventListener('click', () => fileInput.click());
fileInput.addEventListener('change', () => {
  if (fileInput.files.length > 0) askForFile(fileInput.files[0]);
  fileInput.value = '';
});
element('cancel').addEventListener('click', cancel);
copyButton.addEventListener('click', copyOutput);
downloadButton.addEventListener('click', downloadOutput);
element('try-surprises').addEventListener('click', () => {
  input.value = 'Total=1\na+\na++\n+\n';
  askForText();
  input.focus();
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && running) cancel();
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  if (event.dataTransfer.files.length > 0) askForFile(event.dataTransfer.files[0]);
});

startWorker();
askForText();
