// The editor's files (its levels and the level count "mapedit.dat") as this
// browser keeps them: one IndexedDB record a file, each written whole in one
// transaction, so the last finished save of a file wins and no file is torn.
// Until the first program of the site keeps a set, the shipped set stands: the
// record "#set" says that a set is kept, and then the records are the set.
// Several tabs may keep saves at once: every change re-reads the kept set in the
// transaction that writes it, so none writes back a stale copy of another's file.
'use strict';

var LevelStore = (function() {
  var kDatabase = 'zorvik';
  var kStore = 'editor';
  var kMarker = '#set';
  var opened = null;

  // The editor's file names: zorlev.1 .. zorlev.255 and mapedit.dat.
  function isEditorFile(name) {
    if (name === 'mapedit.dat') return true;
    var m = /^zorlev\.([1-9][0-9]{0,2})$/.exec(name);
    return m !== null && Number(m[1]) <= 255;
  }

  // The database, or a rejection saying why the browser refuses it (a private
  // window, storage switched off).
  function open() {
    if (!opened) {
      opened = new Promise(function(resolve, reject) {
        var r;
        try {
          if (!window.indexedDB) throw new Error('this browser has no IndexedDB');
          r = indexedDB.open(kDatabase, 1);
        } catch (e) {
          reject(e);
          return;
        }
        r.onupgradeneeded = function() { r.result.createObjectStore(kStore); };
        r.onsuccess = function() { resolve(r.result); };
        r.onerror = function() { reject(r.error || new Error('storage refused')); };
        r.onblocked = function() { reject(new Error('storage blocked by another tab')); };
      });
    }
    return opened;
  }

  // Runs body(store, finish, guard) in one transaction of the given mode and
  // resolves with what body handed to finish once the transaction has committed;
  // a write tells the other pages, unless finish was told that nothing changed.
  // A throw in body, or in a step wrapped by guard (a refused put, a fault found),
  // aborts the transaction and rejects with it, so nothing of it is kept.
  function within(mode, body) {
    return open().then(function(db) {
      return new Promise(function(resolve, reject) {
        var tx, result, quiet = mode !== 'readwrite', failure = null;
        try {
          tx = db.transaction(kStore, mode);
        } catch (e) {
          reject(e);
          return;
        }
        var store = tx.objectStore(kStore);
        var guard = function(step) {
          return function() {
            if (failure) return;
            try {
              step.apply(null, arguments);
            } catch (e) {
              failure = e;
              try { tx.abort(); } catch (ignored) { /* already ending */ }
            }
          };
        };
        tx.oncomplete = function() {
          if (!quiet) announce();
          resolve(result);
        };
        tx.onabort = function() {
          reject(failure || tx.error || new Error('the transaction was aborted'));
        };
        var finish = function(r, unchanged) {
          result = r;
          if (unchanged) quiet = true;
        };
        guard(function() { body(store, finish, guard); })();
      });
    });
  }

  // Reads every record of the store, then calls then(set) with the kept set (a
  // Map of name to bytes), or with null when none is kept.
  function readAll(store, guard, then) {
    var keys = store.getAllKeys();
    var values = store.getAll();
    values.onsuccess = guard(function() {
      if (keys.result.indexOf(kMarker) < 0) {
        then(null);
        return;
      }
      var set = new Map();
      for (var i = 0; i < keys.result.length; ++i)
        if (isEditorFile(keys.result[i])) set.set(keys.result[i], new Uint8Array(values.result[i]));
      then(set);
    });
  }

  function putSet(store, set) {
    set.forEach(function(bytes, name) { store.put(bytes.slice().buffer, name); });
    store.put(new ArrayBuffer(0), kMarker);
  }

  // The kept set as a Map of name to bytes, or null when none is kept.
  function load() {
    return within('readonly', function(store, finish, guard) { readAll(store, guard, finish); });
  }

  // The kept set; when none is kept, keeps set (a Map of name to bytes) as it and
  // returns that. Tested and kept in one transaction, so two tabs starting at once
  // cannot put the shipped set over a save the other has kept meanwhile.
  function loadOrKeep(set) {
    return within('readwrite', function(store, finish, guard) {
      readAll(store, guard, function(kept) {
        if (kept) {
          finish(kept, true);
          return;
        }
        store.clear();
        putSet(store, set);
        finish(set);
      });
    });
  }

  // Keeps a program's finished save of the file name. A tab keeps only what it
  // saved, so a level another tab saved stays as that one left it. When no set is
  // kept (the first page reset it while the program ran), base (the shipped set)
  // is kept with the save. A level count is kept with every level it counts that
  // the store lacks, taken from own(name) (the program's copy), in the same
  // transaction, and never below the kept count: the editor only ever counts one
  // more level, so a lower count is a tab that has not seen the other's levels.
  function keepSave(name, bytes, own, base) {
    return within('readwrite', function(store, finish, guard) {
      readAll(store, guard, function(kept) {
        var set = kept;
        if (!set) {
          store.clear();
          putSet(store, base);
          set = base;
        }
        if (name !== 'mapedit.dat') {
          store.put(bytes.slice().buffer, name);
          return;
        }
        var count = bytes[0];
        for (var n = 1; n <= count; ++n) {
          var level = 'zorlev.' + n;
          if (set.has(level)) continue;
          var copy = own(level);
          if (!copy) throw new Error('the count ' + count + ' names ' + level + ', which is not there');
          store.put(copy.slice().buffer, level);
        }
        var keptCount = set.has('mapedit.dat') && set.get('mapedit.dat').length === 1 ?
            set.get('mapedit.dat')[0] : 0;
        var counted = Math.max(count, keptCount);
        store.put(new Uint8Array([counted]).buffer, 'mapedit.dat');
        finish(counted);
      });
    });
  }

  // Changes the kept set (or base, when none is kept) as change(set) says: it
  // returns a Map of the files to put, or throws to change nothing. Read and
  // written in one transaction, so a save another tab finishes meanwhile is
  // either seen by change or made after it, never lost.
  function update(change, base) {
    return within('readwrite', function(store, finish, guard) {
      readAll(store, guard, function(kept) {
        var set = kept || new Map(base);
        var changes = change(new Map(set));
        if (!kept) store.clear();
        changes.forEach(function(bytes, name) { set.set(name, bytes); });
        putSet(store, kept ? changes : set);
        finish(set);
      });
    });
  }

  // Keeps set (a Map of name to bytes) as the whole set, in one transaction.
  function replace(set) {
    return within('readwrite', function(store) {
      store.clear();
      putSet(store, set);
    });
  }

  // Forgets the kept set: the shipped one stands again.
  function clear() {
    return within('readwrite', function(store) { store.clear(); });
  }

  // Other pages of this site that change the kept set say so on this channel;
  // onChange(f) calls f() when another page has changed it.
  var channel = null;
  try {
    channel = new BroadcastChannel('zorvik-levels');
  } catch (e) { /* no channel: pages are not told */ }
  function announce() {
    if (channel) channel.postMessage('changed');
  }
  function onChange(f) {
    if (channel) channel.addEventListener('message', function() { f(); });
  }

  // The shipped files: the site's list of them and the editor's among them.
  function manifest() {
    return fetch('files.json').then(function(r) {
      if (!r.ok) throw new Error('files.json: ' + r.status);
      return r.json();
    });
  }

  function fetchBytes(path) {
    return fetch(path).then(function(r) {
      if (!r.ok) throw new Error(path + ': ' + r.status);
      return r.arrayBuffer();
    }).then(function(b) { return new Uint8Array(b); });
  }

  // The shipped editor set as a Map of name to bytes.
  function shipped() {
    return manifest().then(function(files) {
      var names = files.filter(function(p) {
        return p.indexOf('zrvdata/') === 0 && isEditorFile(p.slice(8));
      });
      return Promise.all(names.map(function(p) { return fetchBytes('game/' + p); }))
          .then(function(all) {
            var set = new Map();
            names.forEach(function(p, i) { set.set(p.slice(8), all[i]); });
            return set;
          });
    });
  }

  return {
    isEditorFile: isEditorFile,
    open: open,
    load: load,
    loadOrKeep: loadOrKeep,
    keepSave: keepSave,
    update: update,
    replace: replace,
    clear: clear,
    onChange: onChange,
    manifest: manifest,
    fetchBytes: fetchBytes,
    shipped: shipped,
  };
})();
