// The editor's files (its levels and the level count "mapedit.dat") as this
// browser keeps them: one IndexedDB record a file, each written whole in one
// transaction, so the last finished save of a file wins and no file is torn.
// Until the first program of the site keeps a set, the shipped set stands: the
// record "#set" says that a set is kept, and then the records are the set.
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

  function request(r) {
    return new Promise(function(resolve, reject) {
      r.onsuccess = function() { resolve(r.result); };
      r.onerror = function() { reject(r.error); };
    });
  }

  function done(tx) {
    return new Promise(function(resolve, reject) {
      tx.oncomplete = function() { resolve(); };
      tx.onerror = function() { reject(tx.error); };
      tx.onabort = function() { reject(tx.error || new Error('the transaction was aborted')); };
    });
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

  // The kept set as a Map of name to bytes, or null when none is kept.
  function load() {
    return open().then(function(db) {
      var tx = db.transaction(kStore, 'readonly');
      var store = tx.objectStore(kStore);
      return Promise.all([request(store.getAllKeys()), request(store.getAll())]).then(function(kv) {
        var keys = kv[0], values = kv[1];
        if (keys.indexOf(kMarker) < 0) return null;
        var set = new Map();
        for (var i = 0; i < keys.length; ++i)
          if (isEditorFile(keys[i])) set.set(keys[i], new Uint8Array(values[i]));
        return set;
      });
    });
  }

  // Keeps one file of the set (a finished save).
  function put(name, bytes) {
    return open().then(function(db) {
      var tx = db.transaction(kStore, 'readwrite');
      tx.objectStore(kStore).put(bytes.slice().buffer, name);
      return done(tx);
    });
  }

  // Keeps set (a Map of name to bytes) as the whole set, in one transaction.
  function replace(set) {
    return open().then(function(db) {
      var tx = db.transaction(kStore, 'readwrite');
      var store = tx.objectStore(kStore);
      store.clear();
      set.forEach(function(bytes, name) { store.put(bytes.slice().buffer, name); });
      store.put(new ArrayBuffer(0), kMarker);
      return done(tx);
    });
  }

  // Forgets the kept set: the shipped one stands again.
  function clear() {
    return open().then(function(db) {
      var tx = db.transaction(kStore, 'readwrite');
      tx.objectStore(kStore).clear();
      return done(tx);
    });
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
    put: put,
    replace: replace,
    clear: clear,
    manifest: manifest,
    fetchBytes: fetchBytes,
    shipped: shipped,
  };
})();
