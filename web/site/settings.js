// The player's settings in the browser: the settings file's text (the key map,
// scaling, focus-pause; see the README) kept in this site's localStorage. The
// first page edits it; a program's page writes it where the programs read their
// settings file before the program starts.
'use strict';

var WormSettings = (function() {
  var kText = 'zorvik-settings';
  // Where the programs look: $HOME/.config/zorvik/settings.conf, and the
  // browser build's home is /home/web_user.
  var kDirectory = '/home/web_user/.config/zorvik';
  var kFile = kDirectory + '/settings.conf';

  // The kept text, '' when none is kept or the browser keeps nothing.
  function text() {
    try {
      return window.localStorage.getItem(kText) || '';
    } catch (e) {
      return '';
    }
  }

  // Keeps text; throws when the browser refuses (the page says so).
  function save(value) { window.localStorage.setItem(kText, value); }

  // Into the program's file system, before it starts; nothing when none is kept.
  function install(FS) {
    var value = text();
    if (!value) return;
    var at = '';
    kDirectory.split('/').forEach(function(part) {
      if (!part) return;
      at += '/' + part;
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    });
    FS.writeFile(kFile, value);
  }

  return {text: text, save: save, install: install};
})();
