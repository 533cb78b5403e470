// The first page's settings form: the kept settings text, saved as it is, and
// the lines of it that the programs will ignore, as they report them. The
// programs' own settings parser (settingscheck.js) checks the text; it is
// loaded only when there is a text to check.
'use strict';

(function() {
  var area = document.getElementById('settings-text');
  var message = document.getElementById('settings-message');
  var checker = null;

  function say(lines, kind) {
    message.textContent = '';
    lines.forEach(function(line) {
      var p = document.createElement('p');
      p.className = kind;
      p.textContent = line;
      message.appendChild(p);
    });
  }

  function loadChecker() {
    if (!checker) {
      checker = new Promise(function(resolve, reject) {
        var script = document.createElement('script');
        script.src = 'settingscheck.js';
        script.onload = function() { WormSettingsCheck().then(resolve, reject); };
        script.onerror = function() { reject(new Error('settingscheck.js could not be loaded')); };
        document.body.appendChild(script);
      });
    }
    return checker;
  }

  // What the programs will say of text, then first (a line or none).
  function check(text, first) {
    var lead = first ? [first] : [];
    var checked = function() { document.body.dataset.settingsChecked = text; };
    if (!text) {
      say(lead, 'info');
      checked();
      return Promise.resolve();
    }
    return loadChecker().then(function(m) {
      var faults = m.ccall('worm_settings_faults', 'string', ['string'], [text])
                       .split('\n').filter(function(line) { return line; });
      if (faults.length) {
        say(lead.concat(['The programs will ignore these lines:'], faults), 'warning');
      } else {
        say(lead, 'info');
      }
    }, function(e) {
      say(lead.concat(['The settings could not be checked (' + (e && e.message || e) + ').']),
          'warning');
    }).then(checked);
  }

  area.value = WormSettings.text();
  check(area.value, '');
  document.getElementById('save-settings').addEventListener('click', function() {
    try {
      WormSettings.save(area.value);
    } catch (e) {
      say(['This browser refuses to keep the settings (' + (e && e.message || e) + ').'],
          'warning');
      return;
    }
    check(area.value, 'Saved: each program reads them when it starts.');
  });
})();
