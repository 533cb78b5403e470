// The player's settings in the browser: the settings file's text (the key map,
// scaling, focus-pause; see the README) kept in this site's localStorage. The
// first page edits it; a program's page writes it where the programs read their
// settings file before the program starts, and keeps the lines the program could
// not read, so that the first page shows them beside the text.
'use strict';

var WormSettings = (function() {
  var kText = 'zorvik-settings';
  var kFaults = 'zorvik-settings-faults';
  // Where the programs look: $HOME/.config/zorvik/settings.conf, and the
  // browser build's home is /home/web_user.
  var kDirectory = '/home/web_user/.config/zorvik';
  var kFile = kDirectory + '/settings.conf';

  function get(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }

  // The kept text, '' when none is kept or the browser keeps nothing.
  function text() { return get(kText) || ''; }

  // Keeps text; throws when the browser refuses (the page says so).
  function save(value) {
    window.localStorage.setItem(kText, value);
    // What was said of another text no longer holds.
    window.localStorage.removeItem(kFaults);
  }

  // The lines the last program to read the kept text refused.
  function faults() {
    try {
      var kept = JSON.parse(get(kFaults) || 'null');
      return kept && kept.text === text() ? kept.faults : [];
    } catch (e) {
      return [];
    }
  }

  // Into the program's file system, before it starts; nothing when none is kept.
  function install(FS) {
    var value = text();
    var seen = [];
    install.faults = seen;
    try {
      window.localStorage.setItem(kFaults, JSON.stringify({text: value, faults: seen}));
    } catch (e) { /* the browser keeps nothing: there is nothing to show later either */ }
    if (!value) return;
    var at = '';
    kDirectory.split('/').forEach(function(part) {
      if (!part) return;
      at += '/' + part;
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    });
    FS.writeFile(kFile, value);
  }

  // A line the program refused: kept for the first page.
  function fault(line) {
    var seen = install.faults || [];
    seen.push(line);
    try {
      window.localStorage.setItem(kFaults, JSON.stringify({text: text(), faults: seen}));
    } catch (e) { /* as above */ }
  }

  return {text: text, save: save, faults: faults, install: install, fault: fault};
})();
