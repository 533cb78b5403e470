// A program's page: puts the game directory's files in place (the shipped files,
// and for the editor and the test player the level set this browser keeps),
// starts the program, keeps every finished save, offers a recording of the run,
// and goes back to the first page when the program ends (or shows its report).
//
// Page arguments: ?record (record the run as a wormrun script), ?replay=URL
// [&seed=N] (run the script at URL on the virtual clock and show its last picture).
'use strict';

(function() {
  var program = document.currentScript.dataset.program;
  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var frame = document.getElementById('frame');
  var notes = document.getElementById('notes');
  var kGame = '/game';
  var kData = '/game/zrvdata';
  var kRecord = '/record/run.txt';
  var kRecordEnd = '/record/end.raw';
  // wormgame runs in the game directory, the others in its data directory.
  var usesLevelSet = program !== 'wormgame';
  var directory = usesLevelSet ? kData : kGame;
  var errors = [];
  var replaying = params.has('replay');
  var recording = params.has('record');
  var sessionOnly = false;

  // A note lies over the foot of the picture until the player puts it away; the
  // keyboard then goes back to the program.
  function note(text, kind) {
    var p = document.createElement('p');
    p.className = kind || 'warning';
    p.appendChild(document.createTextNode(text));
    var dismiss = document.createElement('button');
    dismiss.type = 'button';
    dismiss.className = 'dismiss';
    dismiss.title = 'Put this note away';
    dismiss.setAttribute('aria-label', 'Put this note away');
    dismiss.textContent = '\u00d7';
    dismiss.addEventListener('click', function() {
      p.remove();
      canvas.focus();
    });
    p.appendChild(dismiss);
    notes.appendChild(p);
  }

  function showReport(text) {
    document.getElementById('report-text').textContent = text;
    document.getElementById('report').hidden = false;
  }

  function ended(code) {
    document.body.dataset.exit = String(code);
    if (code === 0 && !replaying && !recording) {
      location.href = './';
      return;
    }
    if (code === 0 && recording) {
      note('The program ended: the record is complete.', 'info');
    }
    if (code !== 0) {
      showReport((errors.length ? errors.join('\n') : 'The program ended') +
                 '\n(exit code ' + code + ')');
    }
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().catch(function(e) { note('Full screen refused: ' + e.message); });
    }
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

  var recordButton = document.getElementById('record');
  var download = document.getElementById('download-record');
  recordButton.addEventListener('click', function() {
    // A record starts with the program, so the program starts again.
    location.search = '?record';
  });
  if (recording) {
    recordButton.hidden = true;
    download.hidden = false;
    download.addEventListener('click', function() {
      var bytes = Module.FS.readFile(kRecord);
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
      a.download = program + '-run.txt';
      document.body.appendChild(a);
      a.click();
      a.remove();
      canvas.focus();
    });
  }

  function mkdirs(FS, path) {
    var at = '';
    path.split('/').forEach(function(part) {
      if (!part) return;
      at += '/' + part;
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    });
  }

  // The shipped editor files, kept again with a save when the first page has
  // reset the set while this program runs.
  var shippedSet = new Map();

  // The editor's files from the kept set; the shipped ones when the browser
  // keeps none (and then they are kept) or refuses its storage.
  function levelSet(FS) {
    FS.readdir(kData).forEach(function(name) {
      if (LevelStore.isEditorFile(name)) shippedSet.set(name, FS.readFile(kData + '/' + name));
    });
    return LevelStore.loadOrKeep(shippedSet).then(function(set) {
      FS.readdir(kData).forEach(function(name) {
        if (LevelStore.isEditorFile(name)) FS.unlink(kData + '/' + name);
      });
      set.forEach(function(bytes, name) { FS.writeFile(kData + '/' + name, bytes); });
      LevelStore.onChange(function() {
        if (document.body.dataset.changedElsewhere) return;
        document.body.dataset.changedElsewhere = '1';
        note('Another page of this site changed the kept levels. This page goes on with the ' +
             'levels it started with and keeps its own saves; reload it to see the others\'.', 'info');
      });
    }, function(e) {
      sessionOnly = true;
      note('This browser refuses to keep the levels (' + (e && e.message || e) +
           '): the editor saves for this session only.');
    });
  }

  // Every finished save is a temporary file renamed over the level: only then is
  // it kept.
  function keepSaves(FS) {
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename(from, to);
      kept(to);
    };
    var own = function(name) {
      try { return FS.readFile(kData + '/' + name); } catch (e) { return null; }
    };
    var kept = function(to) {
      // The program names its files relative to its directory.
      if (to.charAt(0) !== '/') to = FS.cwd() + '/' + to;
      to = to.replace(/\/(\.\/)+/g, '/');
      var slash = to.lastIndexOf('/');
      var name = to.slice(slash + 1);
      if (to.slice(0, slash) !== kData || !LevelStore.isEditorFile(name)) return;
      if (sessionOnly) return;
      var bytes = FS.readFile(to);
      document.body.dataset.saving = String(Number(document.body.dataset.saving || 0) + 1);
      LevelStore.keepSave(name, bytes, own, shippedSet).then(function() {
        document.body.dataset.kept = String(Number(document.body.dataset.kept || 0) + 1);
      }, function(e) {
        document.body.dataset.unkept = String(Number(document.body.dataset.unkept || 0) + 1);
        note('The browser did not keep ' + name + ' (' + (e && e.message || e) +
             '): it lasts for this session only.');
      });
    };
  }

  function prepare() {
    var FS = Module.FS;
    return LevelStore.manifest().then(function(files) {
      var wanted = files.filter(function(p) { return usesLevelSet ? p.indexOf('zrvdata/') === 0 : true; });
      return Promise.all(wanted.map(function(p) { return LevelStore.fetchBytes('game/' + p); }))
          .then(function(all) {
            wanted.forEach(function(p, i) {
              var path = kGame + '/' + p;
              mkdirs(FS, path.slice(0, path.lastIndexOf('/')));
              FS.writeFile(path, all[i]);
            });
          });
    }).then(function() {
      mkdirs(FS, kData);
      mkdirs(FS, '/record');
      mkdirs(FS, '/tmp');
      if (replaying) {
        return fetch(params.get('replay')).then(function(r) {
          if (!r.ok) throw new Error('the script ' + params.get('replay') + ': ' + r.status);
          return r.text();
        }).then(function(text) { FS.writeFile('/tmp/replay.txt', text); });
      }
      if (usesLevelSet) return levelSet(FS).then(function() { keepSaves(FS); });
    }).then(function() {
      FS.chdir(directory);
    });
  }

  var args = [];
  if (replaying) {
    args.push('--replay', '/tmp/replay.txt');
    if (params.has('seed')) args.push('--seed', params.get('seed'));
  } else if (recording) {
    // The picture at the end beside it, as --snap-at-exit writes it.
    args.push('--record', kRecord, '--snap-at-exit', kRecordEnd);
  }
  if (params.get('scaling') === 'nearest') args.push('--scaling', 'nearest');

  window.Module = {
    canvas: canvas,
    wormFrame: frame,
    arguments: args,
    print: function(line) { console.log(line); },
    printErr: function(line) {
      errors.push(line);
      console.error(line);
    },
    preRun: [function() {
      Module.addRunDependency('game files');
      prepare().then(function() {
        Module.removeRunDependency('game files');
      }, function(e) {
        showReport('The game files could not be read: ' + (e && e.message || e));
      });
    }, function() { WormSettings.install(Module.FS); }],
    wormSettingsFault: function(line) { note('Settings: ' + line); },
    wormEnded: ended,
    wormToggleFullScreen: toggleFullScreen,
    wormPresented: function() {
      if (!document.body.dataset.presented) {
        document.body.dataset.presented = String(performance.now());
      }
    },
    onAbort: function(what) {
      showReport((errors.length ? errors.join('\n') + '\n' : '') + 'The program stopped: ' + what);
      document.body.dataset.exit = 'abort';
    },
  };

  var loader = document.createElement('script');
  loader.src = program + '.js';
  loader.onerror = function() { showReport('The program ' + program + '.js could not be loaded.'); };
  document.body.appendChild(loader);
})();
