// The browser backend's side in the page (an Emscripten JavaScript library): the
// canvas, the page's key and pointer events queued for the program, its game
// controllers, waits that give the browser back its event loop, full screen and
// the end of the program.
// The page names its canvas as Module.canvas and its frame (the element the
// picture is letterboxed in) as Module.wormFrame before the program starts.

mergeInto(LibraryManager.library, {
  $WormPage__postset: 'WormPage.init();',
  $WormPage: {
    queue: [],
    buttons: 0,
    wake: null,
    width: 0,
    height: 0,
    channel: null,
    yielded: null,
    // Whether the frame may have changed size since the canvas was fitted to it.
    unfitted: true,
    image: null,
    // The game controllers of the standard layout plugged in, and while there
    // are any, the timer that looks at them and what it saw last.
    pads: 0,
    padTimer: 0,
    padSeen: '',
    // document.hidden as last reported (asked at every presentation).
    hidden: false,
    visibilityWatched: false,

    init: function() {
      if (typeof window === 'undefined') return;
      addOnPreMain(function() { WormPage.listen(); });
    },

    // Ends a wait at once: input arrived.
    wakeUp: function() {
      var wake = WormPage.wake;
      WormPage.wake = null;
      if (wake) wake(true);
    },

    push: function(event) {
      WormPage.queue.push(event);
      WormPage.wakeUp();
    },

    // The modifiers as the program's events carry them.
    modifiers: function(e) {
      // Only the left Alt is Alt: the right one is AltGr on many layouts.
      var leftAlt = e.altKey && !e.getModifierState('AltGraph') &&
                    (e.code !== 'AltRight');
      return (leftAlt ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.shiftKey ? 4 : 0) |
             (e.repeat ? 8 : 0);
    },

    // Keys the browser keeps for itself even while the game has the keyboard.
    browserKeeps: function(e) {
      return e.code === 'F5' || e.code === 'F11' || e.code === 'F12' ||
             ((e.ctrlKey || e.metaKey) && !e.altKey && e.code !== 'ControlLeft' &&
              e.code !== 'ControlRight' && /^Key[RWTLNQ]$/.test(e.code));
    },

    // Whether the game has the keyboard: nothing else on the page has the focus.
    focused: function() {
      var active = document.activeElement;
      return !active || active === document.body || active === Module.canvas ||
             active === Module.wormFrame;
    },

    listen: function() {
      var canvas = Module.canvas;
      window.addEventListener('keydown', function(e) {
        if (!WormPage.focused()) return;
        var typed = e.key.length === 1 ? e.key.charCodeAt(0) : 0;
        if (typed >= 0x80) typed = 0;
        WormPage.push([1, e.code, WormPage.modifiers(e), typed]);
        if (!WormPage.browserKeeps(e)) e.preventDefault();
      });
      window.addEventListener('keyup', function(e) {
        if (!WormPage.focused()) return;
        WormPage.push([2, e.code, WormPage.modifiers(e), 0]);
        if (!WormPage.browserKeeps(e)) e.preventDefault();
      });
      window.addEventListener('blur', function() { WormPage.push([5, '', 0, 0]); });
      window.addEventListener('focus', function() { WormPage.push([6, '', 0, 0]); });
      window.addEventListener('gamepadconnected', WormPage.padsChanged);
      window.addEventListener('gamepaddisconnected', WormPage.padsChanged);
      var at = function(e) {
        var r = canvas.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) return;
        // Canvas pixels from its top left; outside it the program holds the
        // position to the edge.
        var x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
        var y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
        WormPage.push([3, '', x, y]);
      };
      var bit = function(e) { return e.button === 0 ? 1 : e.button === 2 ? 2 : e.button === 1 ? 4 : 0; };
      document.addEventListener('mousemove', at);
      canvas.addEventListener('mousedown', function(e) {
        at(e);
        WormPage.buttons |= bit(e);
        WormPage.push([4, '', bit(e), 0]);
        canvas.focus();
        e.preventDefault();
      });
      document.addEventListener('mouseup', function(e) {
        WormPage.buttons &= ~bit(e);
        at(e);
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      var refit = function() {
        WormPage.unfitted = true;
        WormPage.wakeUp();
      };
      window.addEventListener('resize', refit);
      document.addEventListener('fullscreenchange', refit);
      // The frame also changes size with the page around it (a report shown
      // beside it, the page's own layout).
      if (typeof ResizeObserver !== 'undefined') {
        new ResizeObserver(refit).observe(Module.wormFrame || canvas.parentElement);
      }
      canvas.focus();
    },

    // The controller at number i if it has the standard layout, else null.
    pad: function(i) {
      var list = navigator.getGamepads ? navigator.getGamepads() : [];
      var g = list && i < list.length ? list[i] : null;
      return g && g.connected && g.mapping === 'standard' ? g : null;
    },

    // The buttons held, a bit each by their standard number.
    padButtons: function(g) {
      var bits = 0;
      for (var b = 0; b < g.buttons.length && b < 32; ++b) {
        if (g.buttons[b].pressed) bits |= (1 << b);
      }
      return bits;
    },

    // A controller was plugged in or unplugged. Controllers send no events for
    // their buttons: while one is plugged in a timer looks at them at the rate
    // the window's backend asks its controllers, and wakes the program when
    // anything moved. With none, nothing looks.
    padsChanged: function() {
      var count = 0;
      for (var i = 0; i < 4; ++i) if (WormPage.pad(i)) ++count;
      WormPage.pads = count;
      if (count > 0 && !WormPage.padTimer) {
        WormPage.padTimer = setInterval(WormPage.padLook, 20);
      } else if (count === 0 && WormPage.padTimer) {
        clearInterval(WormPage.padTimer);
        WormPage.padTimer = 0;
      }
      WormPage.padSeen = '';
      WormPage.push([7, '', 0, 0]);
    },

    padLook: function() {
      var seen = '';
      for (var i = 0; i < 4; ++i) {
        var g = WormPage.pad(i);
        seen += g ? WormPage.padButtons(g) + ',' + g.axes[0] + ',' + g.axes[1] + ';' : '-;';
      }
      if (seen === WormPage.padSeen) return;
      WormPage.padSeen = seen;
      WormPage.push([7, '', 0, 0]);
    },

    // The largest 4:3 rectangle of the frame, in device pixels. Only after the
    // frame may have changed: reading its size makes the browser lay the page out,
    // and writing the canvas's style makes it draw the page again.
    fit: function() {
      if (!WormPage.unfitted) return;
      WormPage.unfitted = false;
      var frame = Module.wormFrame || Module.canvas.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var fw = frame.clientWidth, fh = frame.clientHeight;
      var w = fw, h = fh;
      if (w * 3 > h * 4) w = Math.floor(h * 4 / 3); else h = Math.floor(w * 3 / 4);
      var dw = Math.round(w * ratio), dh = Math.round(h * ratio);
      var canvas = Module.canvas;
      if (canvas.width !== dw || canvas.height !== dh) {
        canvas.width = dw;
        canvas.height = dh;
      }
      canvas.style.width = (dw / ratio) + 'px';
      canvas.style.height = (dh / ratio) + 'px';
      canvas.style.left = Math.floor((fw - dw / ratio) / 2) + 'px';
      canvas.style.top = Math.floor((fh - dh / ratio) / 2) + 'px';
      WormPage.width = dw;
      WormPage.height = dh;
    },
  },

  worm_web_next_event__deps: ['$WormPage'],
  worm_web_next_event: function(nums, text, textSize) {
    var e = WormPage.queue.shift();
    if (!e) return 0;
    HEAP32[nums >> 2] = e[2];
    HEAP32[(nums >> 2) + 1] = e[3];
    stringToUTF8(e[1], text, textSize);
    return e[0];
  },

  worm_web_events_waiting__deps: ['$WormPage'],
  worm_web_events_waiting: function() { return WormPage.queue.length; },

  worm_web_buttons__deps: ['$WormPage'],
  worm_web_buttons: function() { return WormPage.buttons; },

  worm_web_wait__deps: ['$WormPage'],
  worm_web_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (WormPage.queue.length) {
        setTimeout(function() { wakeUp(1); }, 0);
        return;
      }
      // One timer a wait, or none for a wait that only the page ends: each wake
      // is a task of the browser and a rewind of the program's stack.
      var timer = 0;
      var done = function(byPage) {
        if (timer) clearTimeout(timer);
        timer = 0;
        if (WormPage.wake === done) WormPage.wake = null;
        wakeUp(byPage ? 1 : 0);
      };
      WormPage.wake = done;
      if (ms >= 0) {
        timer = setTimeout(function() {
          timer = 0;
          done(false);
        }, ms);
      }
    });
  },

  worm_web_yield__deps: ['$WormPage'],
  worm_web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // A message to itself comes back at the next turn of the event loop, without
      // the clamp the browser puts on nested timers.
      if (!WormPage.channel) {
        WormPage.channel = new MessageChannel();
        WormPage.channel.port1.onmessage = function() {
          var next = WormPage.yielded;
          WormPage.yielded = null;
          if (next) next();
        };
      }
      WormPage.yielded = wakeUp;
      WormPage.channel.port2.postMessage(0);
    });
  },

  worm_web_canvas_size__deps: ['$WormPage'],
  worm_web_canvas_size: function(width, height) {
    WormPage.fit();
    HEAP32[width >> 2] = WormPage.width;
    HEAP32[height >> 2] = WormPage.height;
  },

  worm_web_page_hidden__deps: ['$WormPage'],
  worm_web_page_hidden: function() {
    if (!WormPage.visibilityWatched) {
      WormPage.visibilityWatched = true;
      WormPage.hidden = document.hidden;
      document.addEventListener('visibilitychange', function() {
        WormPage.hidden = document.hidden;
        // Shown again: the program presents what it drew meanwhile.
        WormPage.wakeUp();
      });
    }
    return WormPage.hidden ? 1 : 0;
  },

  worm_web_put: function(rgba, width, height, x, y, w, h) {
    if (w <= 0 || h <= 0) return;
    // A low-latency context: Chromium puts its pixels on the screen without a
    // second copy through the page's compositing, which takes a third to a half
    // of the renderer's CPU per presentation. What it shows is the same.
    var ctx = Module.wormContext;
    if (!ctx) ctx = Module.wormContext = Module.canvas.getContext('2d', {alpha: false, desynchronized: true});
    // The image over the program's pixels, made again only when they moved or the
    // memory grew.
    var image = WormPage.image;
    if (!image || image.rgba !== rgba || image.data.width !== width ||
        image.data.height !== height || image.data.data.buffer !== HEAPU8.buffer) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      image = WormPage.image = {rgba: rgba, data: new ImageData(pixels, width, height)};
    }
    ctx.putImageData(image.data, 0, 0, x, y, w, h);
  },

  worm_web_presented: function() {
    if (Module.wormPresented) Module.wormPresented();
  },

  worm_web_pointer_hidden: function(hidden) {
    Module.canvas.style.cursor = hidden ? 'none' : '';
  },

  worm_web_toggle_fullscreen: function() {
    if (Module.wormToggleFullScreen) Module.wormToggleFullScreen();
  },

  worm_web_display_at: function(video) {
    Module.wormDisplay = function() { return HEAPU8.slice(video, video + 64000); };
  },

  worm_web_pads_connected__deps: ['$WormPage'],
  worm_web_pads_connected: function() { return WormPage.pads; },

  worm_web_pad__deps: ['$WormPage'],
  worm_web_pad: function(i, buttons, x, y) {
    var g = WormPage.pad(i);
    if (!g) return 0;
    HEAP32[buttons >> 2] = WormPage.padButtons(g);
    HEAPF64[x >> 3] = g.axes.length > 0 ? +g.axes[0] : 0;
    HEAPF64[y >> 3] = g.axes.length > 1 ? +g.axes[1] : 0;
    return 1;
  },

  worm_web_settings_fault: function(text) {
    if (Module.wormSettingsFault) Module.wormSettingsFault(UTF8ToString(text));
  },

  worm_web_ended: function(code) {
    if (Module.wormEnded) Module.wormEnded(code);
  },
});
