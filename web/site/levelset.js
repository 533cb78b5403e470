// The first page's level set: what this browser keeps (or the shipped set), its
// export as one .zip, the import of such a .zip or of single level files, and the
// reset to the shipped levels. An import is checked whole before anything is kept:
// a file that is not a level changes nothing.
'use strict';

(function() {
  var kLevelSize = 1908;  // 8 header bytes, then 50 x 38 cells
  var message = document.getElementById('message');
  var summary = document.getElementById('set-summary');
  var worlds = null;  // the world numbers that have a picture file

  function say(text, kind) {
    message.textContent = '';
    var p = document.createElement('p');
    p.className = kind || 'warning';
    p.textContent = text;
    message.appendChild(p);
    document.body.dataset.message = kind || 'warning';
  }

  function levelNumber(name) {
    var m = /^zorlev\.([1-9][0-9]{0,2})$/.exec(name);
    return m && Number(m[1]) <= 255 ? Number(m[1]) : 0;
  }

  function shippedWorlds() {
    if (worlds) return Promise.resolve(worlds);
    return LevelStore.manifest().then(function(files) {
      worlds = new Set();
      files.forEach(function(p) {
        var m = /^zrvdata\/zor1\.([0-9]+)$/.exec(p);
        if (m) worlds.add(Number(m[1]));
      });
      return worlds;
    });
  }

  // What is wrong with a level file's bytes as the programs read them, or ''.
  function levelFault(bytes) {
    if (bytes.length !== kLevelSize)
      return 'it has ' + bytes.length + ' bytes, a level has ' + kLevelSize;
    if (!worlds.has(bytes[0])) return 'its world ' + bytes[0] + ' has no picture file';
    if (bytes[5] < 1 || bytes[5] > 50 || bytes[6] < 1 || bytes[6] > 38)
      return 'its start ' + bytes[5] + ',' + bytes[6] + ' lies outside the 50 x 38 field';
    return '';
  }

  // The set as it stands: the kept one, or the shipped one.
  function current() {
    return LevelStore.load().catch(function() { return null; }).then(function(kept) {
      return kept || LevelStore.shipped();
    });
  }

  function describe() {
    current().then(function(set) {
      var count = set.has('mapedit.dat') ? set.get('mapedit.dat')[0] : 0;
      summary.textContent = 'The set holds ' + count + (count === 1 ? ' level' : ' levels') + '.';
      document.body.dataset.levels = String(count);
    }, function(e) { summary.textContent = 'The level set cannot be read: ' + e.message; });
  }

  function exportSet() {
    current().then(function(set) {
      var count = set.get('mapedit.dat')[0];
      var files = {'mapedit.dat': set.get('mapedit.dat')};
      for (var n = 1; n <= count; ++n) {
        var name = 'zorlev.' + n;
        if (set.has(name)) files[name] = set.get(name);
      }
      var zip = fflate.zipSync(files, {level: 9});
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([zip], {type: 'application/zip'}));
      a.download = 'zorvik-levels.zip';
      document.body.appendChild(a);
      a.click();
      a.remove();
      say('Exported ' + count + (count === 1 ? ' level' : ' levels') + ' as zorvik-levels.zip.', 'info');
    }, function(e) { say('The level set cannot be read: ' + e.message); });
  }

  function readFile(file) {
    return file.arrayBuffer().then(function(b) { return new Uint8Array(b); });
  }

  // A whole set from a .zip: mapedit.dat and every level it counts, nothing else.
  function setOfZip(name, bytes) {
    var entries;
    try {
      entries = fflate.unzipSync(bytes);
    } catch (e) {
      throw new Error(name + ' is not a .zip that can be read (' + e.message + ')');
    }
    var set = new Map();
    Object.keys(entries).forEach(function(path) {
      var base = path.slice(path.lastIndexOf('/') + 1);
      if (base === '') return;  // a folder
      if (!LevelStore.isEditorFile(base))
        throw new Error(name + ': ' + path + ' is neither a level (zorlev.N) nor mapedit.dat');
      if (set.has(base)) throw new Error(name + ' holds ' + base + ' twice');
      set.set(base, entries[path]);
    });
    var count = set.get('mapedit.dat');
    if (!count) throw new Error(name + ' holds no mapedit.dat (the level count)');
    if (count.length !== 1)
      throw new Error(name + ': mapedit.dat has ' + count.length + ' bytes, the level count is one');
    set.forEach(function(b, base) {
      if (base === 'mapedit.dat') return;
      var fault = levelFault(b);
      if (fault) throw new Error(name + ': ' + base + ' is not a level: ' + fault);
    });
    for (var n = 1; n <= count[0]; ++n)
      if (!set.has('zorlev.' + n))
        throw new Error(name + ': mapedit.dat counts ' + count[0] + ' levels, zorlev.' + n + ' is missing');
    return set;
  }

  // The files to put for single levels, zorlev.N each, into set: each replaces
  // level N, or adds the next one.
  function levelChanges(files, contents, set) {
    var changes = new Map();
    var count = set.get('mapedit.dat')[0];
    var order = files.map(function(f, i) { return i; }).sort(function(a, b) {
      return levelNumber(files[a].name) - levelNumber(files[b].name);
    });
    order.forEach(function(i) {
      var name = files[i].name;
      if (name === 'mapedit.dat')
        throw new Error('mapedit.dat comes with its levels, in a .zip of the whole set');
      var n = levelNumber(name);
      if (!n) throw new Error(name + ' is not a level: a level file is named zorlev.N');
      var fault = levelFault(contents[i]);
      if (fault) throw new Error(name + ' is not a level: ' + fault);
      if (n > count + 1)
        throw new Error(name + ': the set has levels 1 to ' + count + ', so the next is zorlev.' + (count + 1));
      if (n === count + 1) count = n;
      changes.set(name, contents[i]);
    });
    if (count > 255) throw new Error('a set holds at most 255 levels');
    changes.set('mapedit.dat', new Uint8Array([count]));
    return changes;
  }

  // A fault of the files themselves, as against the browser's refusal to keep them.
  function invalid(check) {
    try {
      return check();
    } catch (e) {
      e.invalid = true;
      throw e;
    }
  }

  function importFiles(list) {
    var files = Array.prototype.slice.call(list);
    if (!files.length) return;
    Promise.all([shippedWorlds(), Promise.all(files.map(readFile)).catch(function(e) {
      e.invalid = true;
      throw e;
    })]).then(function(got) {
      var contents = got[1];
      var zips = files.filter(function(f) { return /\.zip$/i.test(f.name); });
      if (zips.length === 1 && files.length === 1) {
        var whole = invalid(function() { return setOfZip(files[0].name, contents[0]); });
        return LevelStore.replace(whole).then(function() { return {set: whole, whole: true}; });
      }
      if (zips.length)
        invalid(function() { throw new Error('a level set (.zip) comes alone, without other files'); });
      // Checked against the set as kept when they are put, in one transaction: a
      // level an editor adds meanwhile is counted before the next one is.
      return LevelStore.shipped().then(function(shipped) {
        return LevelStore.update(function(set) {
          return invalid(function() { return levelChanges(files, contents, set); });
        }, shipped);
      }).then(function(set) { return {set: set, whole: false}; });
    }).then(function(result) {
      var count = result.set.get('mapedit.dat')[0];
      say((result.whole ? 'Imported the level set: ' : 'Imported; the set now holds ') + count +
          (count === 1 ? ' level.' : ' levels.'), 'info');
      describe();
    }, function(e) {
      if (e && e.invalid) say('Not imported: ' + e.message + '. Nothing of your levels was changed.');
      else say('This browser refused to keep the levels (' + (e && e.message || e) + '): nothing was changed.');
    });
  }

  document.getElementById('export').addEventListener('click', exportSet);
  var input = document.getElementById('import');
  input.addEventListener('change', function() {
    importFiles(input.files);
    input.value = '';
  });
  document.getElementById('reset').addEventListener('click', function() {
    if (!window.confirm('Replace your level set with the shipped levels? Levels you made ' +
                        'are lost unless you exported them.'))
      return;
    LevelStore.clear().then(function() {
      say('The shipped levels are back.', 'info');
      describe();
    }, function(e) { say('This browser refused the reset (' + e.message + ').'); });
  });
  shippedWorlds().catch(function() {});
  LevelStore.onChange(describe);
  describe();
})();
