// The first page's settings form: the kept settings text, saved as it is, and
// the lines of it that the last program to start could not read, as that
// program reported them.
'use strict';

(function() {
  var area = document.getElementById('settings-text');
  var message = document.getElementById('settings-message');

  function say(lines, kind) {
    message.textContent = '';
    lines.forEach(function(line) {
      var p = document.createElement('p');
      p.className = kind;
      p.textContent = line;
      message.appendChild(p);
    });
  }

  function showFaults() {
    var faults = WormSettings.faults();
    if (faults.length) {
      say(['The last program to start ignored these lines:'].concat(faults), 'warning');
    } else {
      say([], 'info');
    }
  }

  area.value = WormSettings.text();
  showFaults();
  document.getElementById('save-settings').addEventListener('click', function() {
    try {
      WormSettings.save(area.value);
    } catch (e) {
      say(['This browser refuses to keep the settings (' + (e && e.message || e) + ').'],
          'warning');
      return;
    }
    say(['Saved: each program reads them when it starts.'], 'info');
  });
})();
