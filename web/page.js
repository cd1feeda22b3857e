// The page around the program: the canvas's size, fullscreen, the speaker through Web Audio, the
// visitor's files kept in the browser (IndexedDB) with their list, downloads and additions, the
// status line, touch and a row of PC keys for phones, and the button that starts the program
// again. The program itself (kovra.js) draws and reads the keyboard and the mouse.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const directory = '/kovra';  // where the program keeps its files (see web_main.cpp)
  const display = document.getElementById('display');
  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const status = document.getElementById('status');

  function say(text) {
    message.textContent = text;
  }

  // The status line under the screen: what the last file action did, kept until the next.
  function showStatus(text, failed = false) {
    status.textContent = text;
    status.title = text;
    status.classList.toggle('failed', failed);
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
  // The folder is in memory (the program's view of it) and written back to IndexedDB in rounds;
  // a file counts as kept only once the browser has read it back from its storage.
  const list = document.getElementById('files');
  const noFiles = document.getElementById('no-files');
  const unkept = new Set();  // upper-case names the browser could not keep: offered for download
  let links = [];

  // As DOS sorts them, ignoring case.
  function applicationNames() {
    return FS.readdir(directory)
        .filter(name => /\.app$/i.test(name))
        .map(name => ({name, key: name.toUpperCase()}))
        .sort((a, b) => a.key < b.key ? -1 : a.key > b.key ? 1 : 0)
        .map(entry => entry.name);
  }

  // A download made when it is asked for: a thousand files cost no copies until then.
  function downloadLink(name) {
    const link = document.createElement('a');
    link.href = '#';
    link.download = name;
    link.textContent = name;
    link.addEventListener('click', () => {
      if (link.href.startsWith('blob:')) return;
      const bytes = FS.readFile(directory + '/' + name);
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      links.push(link.href);
    });
    return link;
  }

  function showFiles() {
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    const items = applicationNames().map(name => {
      const item = document.createElement('li');
      item.append(downloadLink(name));
      if (unkept.has(name.toUpperCase())) {
        const note = document.createElement('span');
        note.className = 'unkept';
        note.textContent = ' not kept in this browser: download it';
        item.append(note);
      }
      return item;
    });
    list.replaceChildren(...items);
    noFiles.hidden = items.length > 0;
  }

  // Chromium ends a write that passes the storage quota by aborting its transaction, which
  // IDBFS does not listen for: its round would never end. The page listens itself.
  let storeAborted = null;
  function watchStorage() {
    const {getDB} = IDBFS;
    IDBFS.getDB = (name, callback) => getDB(name, (error, db) => {
      if (db && !db.kovraWatched) {
        db.kovraWatched = true;
        const transaction = db.transaction.bind(db);
        db.transaction = (...args) => {
          const started = transaction(...args);
          started.addEventListener('abort', () => {
            if (storeAborted) storeAborted(started.error || new Error('the browser refused'));
          });
          return started;
        };
      }
      callback(error, db);
    });
  }

  // Writes the folder back to IndexedDB; resolves to the error of the first round that started
  // after the call (null when it went through). Changes made meanwhile go in a second round.
  let storing = false, nextRound = null;
  function store() {
    return new Promise(resolve => {
      (nextRound ??= []).push(resolve);
      if (!storing) storeRound();
    });
  }
  function storeRound() {
    const waiting = nextRound;
    nextRound = null;
    storing = true;
    let finished = false;
    const finish = error => {
      if (finished) return;
      finished = true;
      storing = false;
      storeAborted = null;
      for (const resolve of waiting) resolve(error || null);
      if (nextRound) storeRound();
    };
    storeAborted = finish;
    try {
      FS.syncfs(false, finish);
    } catch (error) {
      finish(error);
    }
  }

  // The names of those files that the browser's storage does not hold as they are in memory.
  function notStored(names) {
    return new Promise(resolve => {
      IDBFS.getDB(directory, (error, db) => {
        if (error || !db) return resolve(names);
        const missing = [];
        let left = names.length;
        if (!left) return resolve(missing);
        try {
          const files = db.transaction([IDBFS.DB_STORE_NAME], 'readonly')
                            .objectStore(IDBFS.DB_STORE_NAME);
          for (const name of names) {
            const path = directory + '/' + name;
            const request = files.get(path);
            const check = entry => {
              let size = -1;
              try { size = FS.stat(path).size; } catch {}
              if (!entry || !entry.contents || entry.contents.length !== size) missing.push(name);
              if (--left === 0) resolve(missing);
            };
            request.onsuccess = () => check(request.result);
            request.onerror = event => {
              event.preventDefault();
              check(null);
            };
          }
        } catch {
          resolve(names);
        }
      });
    });
  }

  function describe(error) {
    const text = String(error && (error.message || error.name) || error || 'unknown reason');
    return /quota/i.test(text) ? 'the browser\'s storage for this page is full' : text;
  }

  // Stores the folder and reads these files back; resolves to those not kept and the reason.
  async function keep(names, failed = null) {
    const error = failed || await store();
    const missing = await notStored(names);
    for (const name of names) unkept.delete(name.toUpperCase());
    for (const name of missing) unkept.add(name.toUpperCase());
    if (missing.length) showFiles();
    return {missing, reason: describe(error || 'the stored copy did not read back')};
  }

  function notKept(names, reason) {
    return 'Could not keep ' + names.join(', ') + ' in this browser (' + reason +
           '): download before leaving the page.';
  }

  let changeQueued = false;
  function filesChanged() {
    if (changeQueued) return;
    changeQueued = true;
    setTimeout(() => {
      changeQueued = false;
      store().then(async error => {
        if (!error) return;
        const {missing, reason} = await keep(applicationNames(), error);
        if (missing.length) say(notKept(missing, reason));
      });
      showFiles();
    });
  }

  // A save says "saved" only once the browser has kept the file; else the file stays offered.
  async function keepSaved(text) {
    const saved = /^saved (\S+)/.exec(text);
    if (!saved) {
      showStatus(text, /^could not/.test(text));
      return;
    }
    showStatus('saving ' + saved[1] + '\u2026');
    const {missing, reason} = await keep([saved[1]]);
    if (missing.length) {
      showStatus('could not keep ' + saved[1] + ' in this browser (' + reason +
                 '): download it from the list', true);
    } else {
      showStatus(text);
    }
  }

  // DOS names, as the program writes them: up to eight letters, digits, - or _, then .APP.
  const goodName = /^[A-Za-z0-9_-]{1,8}\.app$/i;
  const largestFile = 1 << 20;
  const createNew = 0o1 | 0o100 | 0o200;  // O_WRONLY | O_CREAT | O_EXCL: never over a file

  async function addFiles(files) {
    const added = [], refused = [];
    // DOS names are one file whatever their case.
    const present = new Set(FS.readdir(directory).map(name => name.toUpperCase()));
    const candidates = [];
    for (const file of files) {
      if (!goodName.test(file.name) || file.size > largestFile) {
        refused.push(file.name + ' (not an .APP name of up to 8 letters, or too large)');
      } else if (present.has(file.name.toUpperCase())) {
        refused.push(file.name + ' (a file of that name is already kept)');
      } else {
        present.add(file.name.toUpperCase());
        candidates.push(file);
      }
    }
    if (candidates.length) say('Adding ' + candidates.length + ' file(s)\u2026');
    const contents = await Promise.all(candidates.map(file => file.arrayBuffer()));
    candidates.forEach((file, i) => {
      try {
        FS.writeFile(directory + '/' + file.name, new Uint8Array(contents[i]), {flags: createNew});
        added.push(file.name);
      } catch (error) {
        refused.push(file.name + ' (' + error + ')');
      }
    });
    showFiles();
    const {missing, reason} = await keep(added);
    const kept = added.filter(name => !missing.includes(name));
    say([kept.length ? 'Added ' + kept.join(', ') + '.' : '',
         missing.length ? notKept(missing, reason) : '',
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
    watchStorage();
    addRunDependency('kovra-files');
    FS.syncfs(true, error => {
      if (error) say('Could not read the files kept in this browser: ' + describe(error));
      watchFiles();
      showFiles();
      removeRunDependency('kovra-files');
    });
  }

  // --- touch and the keys of a phone ---------------------------------------------------------
  // A touch is the mouse as a hand gives it: the pointer goes where the finger lands, a tap is a
  // left click, a finger held still for half a second is the right button (the item help), and a
  // drag moves the pointer. Where the program shows no pointer (the disclaimer), a tap is Enter.
  // The page hands them on as the mouse events the program's host listens to.
  const longPress = 500, dragDistance = 10;  // ms; CSS pixels
  let pointerShown = false;

  function mouseEvent(type, touch, button = 0) {
    const target = type === 'mouseup' ? window : canvas;
    target.dispatchEvent(new MouseEvent(type, {
      clientX: touch.clientX, clientY: touch.clientY, button,
      buttons: type === 'mouseup' ? 0 : button === 2 ? 2 : 1, bubbles: true, cancelable: true,
    }));
  }

  const touching = {id: null, x: 0, y: 0, dragged: false, right: false, timer: 0};
  function touchOf(event) {
    return [...event.changedTouches].find(touch => touch.identifier === touching.id);
  }
  canvas.addEventListener('touchstart', event => {
    event.preventDefault();
    showKeys();
    player.unlock();
    if (touching.id !== null) return;  // one finger is the mouse
    const touch = event.changedTouches[0];
    Object.assign(touching, {id: touch.identifier, x: touch.clientX, y: touch.clientY,
                             dragged: false, right: false});
    if (!pointerShown) return;
    mouseEvent('mousemove', touch);
    touching.timer = setTimeout(() => {
      touching.right = true;
      mouseEvent('mousedown', touching, 2);
    }, longPress);
  }, {passive: false});
  canvas.addEventListener('touchmove', event => {
    event.preventDefault();
    const touch = touchOf(event);
    if (!touch) return;
    if (Math.hypot(touch.clientX - touching.x, touch.clientY - touching.y) > dragDistance) {
      touching.dragged = true;
      clearTimeout(touching.timer);
    }
    if (touching.dragged || touching.right) {
      Object.assign(touching, {x: touch.clientX, y: touch.clientY});
      if (pointerShown || touching.right) mouseEvent('mousemove', touch);
    }
  }, {passive: false});
  function touchEnded(event, cancelled) {
    event.preventDefault();
    const touch = touchOf(event);
    if (!touch) return;
    clearTimeout(touching.timer);
    touching.id = null;
    if (touching.right) {
      mouseEvent('mouseup', touch, 2);
    } else if (!touching.dragged && !cancelled) {
      if (pointerShown) {
        mouseEvent('mousedown', touch, 0);
        mouseEvent('mouseup', touch, 0);
      } else {
        sendKey('Enter');
      }
    }
    typing.focus({preventScroll: true});
  }
  canvas.addEventListener('touchend', event => touchEnded(event, false), {passive: false});
  canvas.addEventListener('touchcancel', event => touchEnded(event, true), {passive: false});

  // A row of PC keys under the screen where there is no keyboard; it hides once a hardware key
  // is pressed. Its Shift stays down for the next key. The phone's own keyboard types through
  // an input kept focused (tapping the screen or "abc" focuses it); a capital letter from it
  // arrives with Shift held, as the program takes the case from the Shift keys.
  const keys = document.getElementById('keys');
  const shiftButton = document.getElementById('shift');
  const typing = document.getElementById('typing');
  let shiftLatched = false;

  function showKeys() {
    keys.hidden = false;
  }
  if (matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches) {
    showKeys();
  }

  function latchShift(down) {
    shiftLatched = down;
    shiftButton.setAttribute('aria-pressed', String(down));
  }

  function keyEvent(type, key, code, shiftKey) {
    window.dispatchEvent(new KeyboardEvent(type, {key, code, shiftKey, bubbles: true,
                                                  cancelable: true}));
  }

  const codes = {' ': 'Space', 'Escape': 'Escape', 'Enter': 'Enter', 'Tab': 'Tab',
                 'Backspace': 'Backspace'};
  function codeOf(key) {
    if (/^[a-z]$/i.test(key)) return 'Key' + key.toUpperCase();
    if (/^[0-9]$/.test(key)) return 'Digit' + key;
    return codes[key] || (key.length > 1 ? key : 'Quote');
  }

  // One key as the keyboard gives it, with Shift down around it when wanted.
  function sendKey(key, shifted = false) {
    const shift = shifted || shiftLatched;
    latchShift(false);
    player.unlock();
    if (shift) keyEvent('keydown', 'Shift', 'ShiftLeft', true);
    keyEvent('keydown', key, codeOf(key), shift);
    keyEvent('keyup', key, codeOf(key), shift);
    if (shift) keyEvent('keyup', 'Shift', 'ShiftLeft', false);
  }

  for (const button of keys.querySelectorAll('button')) {
    // The focus stays where it is (the phone's keyboard stays open).
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', () => {
      if (button === shiftButton) {
        latchShift(!shiftLatched);
      } else if (button.id === 'letters') {
        if (document.activeElement === typing) {
          typing.blur();
        } else {
          typing.focus({preventScroll: true});
        }
      } else {
        sendKey(button.dataset.key);
      }
    });
  }

  // Shifted on a US keyboard, as the headless host's `type` presses them.
  const shiftedCharacter = /[A-Z~!@#$%^&*()_+{}|:"<>?]/;
  typing.addEventListener('beforeinput', event => {
    const named = {deleteContentBackward: 'Backspace', insertLineBreak: 'Enter',
                   insertParagraph: 'Enter'}[event.inputType];
    if (!named) return;
    event.preventDefault();
    sendKey(named);
  });
  typing.addEventListener('input', () => {
    const text = typing.value;
    typing.value = '';
    for (const character of text) sendKey(character, shiftedCharacter.test(character));
  });

  // A key from a keyboard (not the phone's own, which names no key while it composes) hides
  // the row; the program has it already.
  window.addEventListener('keydown', event => {
    const composing = event.key === 'Unidentified' || event.key === 'Process' ||
                      event.keyCode === 229;
    const phoneKey = event.target === typing && (event.key === 'Enter' ||
                                                 event.key === 'Backspace');
    if (event.isTrusted && !composing && !phoneKey) keys.hidden = true;
  }, true);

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
    filesBusy: () => storing || nextRound !== null || changeQueued,
    notice: text => { keepSaved(text); },
    showPointer(shown) {
      pointerShown = shown;
      canvas.style.cursor = shown ? 'default' : 'none';
    },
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
