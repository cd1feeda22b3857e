// The page around the program: the canvas's size, fullscreen, the speaker through Web Audio, the
// visitor's files kept in the browser (IndexedDB) with their list, downloads and additions, and
// the button that starts the program again. The program itself (kovra.js) draws and reads input.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const directory = '/kovra';  // where the program keeps its files (see web_main.cpp)
  const display = document.getElementById('display');
  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');

  function say(text) {
    message.textContent = text;
  }

  // --- the picture ------------------------------------------------------------------------
  // Every mode fills the same 4:3 area, as on a CRT, the largest that fits the display.
  function fitPicture() {
    const width = display.clientWidth, height = display.clientHeight;
    const w = Math.min(width, Math.floor(height * 4 / 3));
    canvas.style.width = w + 'px';
    canvas.style.height = Math.floor(w * 3 / 4) + 'px';
  }
  new ResizeObserver(fitPicture).observe(display);

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      display.requestFullscreen().catch(error => say('No fullscreen: ' + error.message));
    }
  }
  window.addEventListener('keydown', event => {
    if (event.altKey && event.key === 'Enter' && !event.repeat) toggleFullscreen();
  }, true);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  canvas.addEventListener('contextmenu', event => event.preventDefault());

  // --- the speaker -------------------------------------------------------------------------
  // Browsers let a page make sound only after the visitor pressed a key or a button; tones
  // before then are not played. `sounds` records what was scheduled, for tests and checks.
  const player = {
    context: null,
    volume: null,
    queueEnd: 0,  // audio time when the last scheduled sound ends
    muted: params.has('mute'),
    sounds: [],
    unlock() {
      if (!this.context) {
        this.context = new AudioContext();
        this.volume = new GainNode(this.context, {gain: 0.15});
        this.volume.connect(this.context.destination);
      }
      this.suspendWhenQuiet();
    },
    // A tone (frequency 0: a pause) that starts `delay` seconds from now, after what is queued.
    tone(frequency, duration, delay) {
      const context = this.context;
      if (!context || this.muted) return;
      if (context.state === 'suspended') context.resume();
      const now = context.currentTime, wanted = now + delay;
      // A few milliseconds between tones are the program reading the clock, not a rest.
      const joinedGap = 0.003;
      const at = wanted > this.queueEnd + joinedGap ? wanted : Math.max(this.queueEnd, now);
      this.queueEnd = at + duration;
      if (frequency > 0 && frequency < 20000) {
        const oscillator = new OscillatorNode(context, {type: 'square', frequency});
        oscillator.connect(this.volume);
        oscillator.start(at);
        oscillator.stop(at + duration);
      }
      this.sounds.push({at, frequency, duration});
      if (this.sounds.length > 4096) this.sounds.splice(0, 2048);
      this.suspendWhenQuiet();
    },
    // A running audio device costs CPU even in silence: it stops a second after the last sound.
    suspendWhenQuiet() {
      clearTimeout(this.quietTimer);
      const silentIn = this.queueEnd - this.context.currentTime + 1;
      this.quietTimer = setTimeout(() => {
        if (this.context.currentTime >= this.queueEnd) this.context.suspend();
      }, silentIn * 1000);
    },
  };
  for (const type of ['keydown', 'mousedown']) {
    window.addEventListener(type, () => player.unlock(), true);
  }
  const muteButton = document.getElementById('mute');
  function showMute() {
    muteButton.setAttribute('aria-pressed', String(player.muted));
    muteButton.textContent = player.muted ? 'Sound off' : 'Mute';
  }
  muteButton.addEventListener('click', () => {
    player.muted = !player.muted;
    showMute();
  });
  showMute();

  // --- files --------------------------------------------------------------------------------
  const list = document.getElementById('files');
  const noFiles = document.getElementById('no-files');
  let links = [];

  function applicationNames() {
    return FS.readdir(directory)
        .filter(name => /\.app$/i.test(name))
        .sort((a, b) => {
          const x = a.toUpperCase(), y = b.toUpperCase();
          return x < y ? -1 : x > y ? 1 : 0;
        });
  }

  function showFiles() {
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    list.replaceChildren();
    for (const name of applicationNames()) {
      const bytes = FS.readFile(directory + '/' + name);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = name;
      link.textContent = name;
      links.push(link.href);
      const item = document.createElement('li');
      item.append(link);
      list.append(item);
    }
    noFiles.hidden = list.childElementCount > 0;
  }

  // Writes the folder back to IndexedDB; changes made meanwhile are written by a second round.
  let saving = false, saveAgain = false;
  function keepFiles() {
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    FS.syncfs(false, error => {
      saving = false;
      if (error) say('Could not keep the files in this browser: ' + error);
      if (saveAgain) {
        saveAgain = false;
        keepFiles();
      }
    });
  }

  let changeQueued = false;
  function filesChanged() {
    if (changeQueued) return;
    changeQueued = true;
    setTimeout(() => {
      changeQueued = false;
      keepFiles();
      showFiles();
    });
  }

  // DOS names, as the program writes them: up to eight letters, digits, - or _, then .APP.
  const goodName = /^[A-Za-z0-9_-]{1,8}\.app$/i;
  const largestFile = 1 << 20;
  const createNew = 0o1 | 0o100 | 0o200;  // O_WRONLY | O_CREAT | O_EXCL: never over a file

  async function addFiles(files) {
    const added = [], refused = [];
    for (const file of files) {
      if (!goodName.test(file.name) || file.size > largestFile) {
        refused.push(file.name + ' (not an .APP name of up to 8 letters, or too large)');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const path = directory + '/' + file.name;
      if (FS.analyzePath(path).exists) {
        refused.push(file.name + ' (a file of that name is already here)');
        continue;
      }
      try {
        FS.writeFile(path, bytes, {flags: createNew});
        added.push(file.name);
      } catch (error) {
        refused.push(file.name + ' (' + error + ')');
      }
    }
    filesChanged();
    say([added.length ? 'Added ' + added.join(', ') + '.' : '',
         refused.length ? 'Not added: ' + refused.join('; ') + '.' : ''].join(' ').trim());
  }

  const picker = document.getElementById('add');
  picker.addEventListener('change', () => {
    addFiles([...picker.files]).finally(() => { picker.value = ''; });
  });
  document.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    addFiles([...event.dataTransfer.files]);
  });

  // The program changes files by closing what it wrote, renaming and deleting.
  function watchFiles() {
    const {close, rename, unlink} = FS;
    const writeAccess = 3;  // O_WRONLY | O_RDWR
    FS.close = stream => {
      const wrote = (stream.flags & writeAccess) !== 0;
      const result = close(stream);
      if (wrote) filesChanged();
      return result;
    };
    FS.rename = (from, to) => {
      const result = rename(from, to);
      typedSinceSave = false;  // a save's last step
      filesChanged();
      return result;
    };
    FS.unlink = path => {
      const result = unlink(path);
      filesChanged();
      return result;
    };
  }

  function mountFiles() {
    FS.mkdir(directory);
    FS.mount(IDBFS, {}, directory);
    addRunDependency('kovra-files');
    FS.syncfs(true, error => {
      if (error) say('Could not read the files kept in this browser: ' + error);
      watchFiles();
      showFiles();
      removeRunDependency('kovra-files');
    });
  }

  // --- leaving the page ---------------------------------------------------------------------
  // Closing the tab cannot run the program's exit, so what was typed since the last save would be
  // lost without a word: the browser asks first, as for any page with unsaved work.
  let typedSinceSave = false;
  window.addEventListener('keydown', () => { typedSinceSave = true; }, true);
  window.addEventListener('beforeunload', event => {
    if (!typedSinceSave) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // --- starting again -----------------------------------------------------------------------
  const restartButton = document.getElementById('restart');
  let restartWanted = false;
  restartButton.addEventListener('click', () => {
    restartButton.hidden = true;
    restartWanted = true;
  });

  // A clicked button keeps no focus: the keys belong to the program.
  for (const button of document.querySelectorAll('button')) {
    button.addEventListener('click', () => button.blur());
  }

  // When keys reached the program, in its emulated seconds (kept for tests and checks).
  const keysArrived = [];

  window.kovraPage = {
    player,
    keysArrived: at => {
      keysArrived.push(at);
      if (keysArrived.length > 4096) keysArrived.splice(0, 2048);
    },
    keyTimes: keysArrived,
    filesBusy: () => saving || changeQueued,
    tone: (frequency, duration, delay) => player.tone(frequency, duration, delay),
    offerRestart() {
      typedSinceSave = false;  // the visitor chose to leave the program
      restartButton.hidden = false;
    },
    takeRestart() {
      const wanted = restartWanted;
      restartWanted = false;
      return wanted;
    },
  };

  window.Module = {
    canvas,
    kovraPage: window.kovraPage,
    preRun: [mountFiles],
    onRuntimeInitialized: () => { window.kovraPage.started = true; },
    print: text => console.log(text),
    printErr: text => console.warn(text),
  };
})();
