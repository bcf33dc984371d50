// What the page keeps, when it waits and what it sounds like, the same on
// every engine: P pauses a game under way and goes on with it, a hidden tab
// pauses it; the best score and the mute kept in the site's storage across a
// reload, and a page whose storage throws plays on, saying nothing. The sound:
// nothing, and nothing said, before the player's first gesture; after Left,
// the first move's sound and then the crash's, as an analyser spliced in
// before the page's speakers hears them; M and the Sound button mute it, the
// button reachable by the keyboard and telling its state.
'use strict';
const {desktopWindow, openGame} = require('./driver.js');
const {median, roughness, screenJudge} = require('./measures.js');
const {check, notHere, scenario} = require('./verdicts.js');

// A game under way, then `pause` made: at full speed the snake may reach the
// board's edge before the pause lands, and is then started again.
async function pausedGame(game, judge, pause) {
  for (let tries = 0; ; ++tries) {
    await game.tap('ArrowLeft');
    await game.waitForScreen('a game under way', 'browser-pause-playing',
                             (i) => judge.promptGone(i) || judge.isOver(i));
    await pause();
    const shot = await game.waitForScreen('the game paused, or over', 'browser-paused',
                                          (i) => judge.isPaused(i) || judge.isOver(i));
    if (judge.isPaused(shot)) return shot;
    if (tries === 5) throw new Error('six games ended before their pause landed');
    await game.holdUntil(' ', 'the start screen again', 'browser-pause-again', judge.isWaiting);
  }
}

async function paused(game, probes) {
  const judge = screenJudge(probes);
  await scenario('P pauses a game and goes on with it', async () => {
    const waiting = await game.waitForScreen('the start screen', 'browser-pause-waiting', judge.isWaiting);
    const sharp = roughness(waiting, probes.blur.band);
    const shot = await pausedGame(game, judge, () => game.tap('p'));
    check(roughness(shot, probes.blur.band) < probes.blur.share * sharp,
          'paused: the scene blurred under "Paused"');
    const said = await game.until(() => game.helpLine(), (text) => /^Paused/.test(text));
    check(said === 'Paused. P or a tap continues.', `the live line says the game is paused: "${said}"`);
    // A second of frames later, nothing on the board has moved.
    const seen = game.rates.length;
    await game.waitFor('a second of frames', 10000, () => game.rates.length >= seen + 1);
    const later = await game.shot('browser-still-paused');
    let same = true;
    const row = shot.width * 3;
    for (let i = probes.blur.still.y0 * row; i < probes.blur.still.y1 * row; ++i)
      same &&= Math.abs(shot.pixels[i] - later.pixels[i]) <= 3;
    check(judge.isPaused(later) && same, 'still paused a second later, nothing moved');
    await game.tap('p');
    const again = await game.until(() => game.helpLine(), (text) => /^Playing again/.test(text));
    check(/^Playing again: the arrow keys or a swipe steer\.$/.test(again),
          `P: the game goes on: "${again}"`);
    await game.waitForScreen('"Game Over", the game having gone on into the edge', 'browser-resumed-over',
                             judge.isOver);
    await game.holdUntil(' ', 'the start screen', 'browser-pause-done', judge.isWaiting);
  });

  // The tab hidden (its "visibilitychange", as a browser sends it when the
  // player switches tabs): the game pauses at once.
  await scenario('a hidden tab pauses the game', async () => {
    const setHidden = (hidden) => game.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
      Object.defineProperty(document, 'visibilityState',
                            {configurable: true, get: () => (h ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await pausedGame(game, judge, () => setHidden(true));
    check(true, 'hidden: the game paused');
    await setHidden(false);
    await game.tap('p');
    await game.waitForScreen('"Game Over" after P', 'browser-hidden-over', judge.isOver);
    await game.holdUntil(' ', 'the start screen', 'browser-hidden-done', judge.isWaiting);
  });
}

// The best and the mute in the site's storage, as an earlier visit left them
// and as the game saves them; a storage that throws.
async function kept(game, probes, engine) {
  const judge = screenJudge(probes);
  const stored = () => game.evaluate(() => localStorage.getItem('coilrun-store'));
  const soundButton = () => game.evaluate(() => {
    const b = document.getElementById('sound');
    return {pressed: b.getAttribute('aria-pressed'), text: b.textContent, hidden: b.hidden};
  });

  await scenario('the best and the mute kept across a reload', async () => {
    // As an earlier visit's game left it, one that scored 700.
    await game.evaluate(() => localStorage.setItem('coilrun-store', 'coilrun-store 1\nbest 700\n'));
    const seen = game.rates.length;
    await game.reload();
    await game.started(seen);
    await game.holdUntil('ArrowLeft', '"Game Over"', 'browser-best-over', judge.isOver);
    const said = await game.until(() => game.helpLine(), (text) => /^Game Over/.test(text));
    check(/^Game Over\. Score: 0\. Best: 700\. /.test(said),
          `after a reload, Game Over tells the best kept: "${said}"`);
    // M: the game saves it at once, beside the best.
    await game.tap('m');
    const muted = await game.until(soundButton, (b) => b.pressed === 'false');
    check(muted.pressed === 'false' && muted.text === 'Sound off',
          `M: the Sound button says so: ${JSON.stringify(muted)}`);
    const saved = await game.until(stored, (s) => /muted 1/.test(s || ''));
    check(saved === 'coilrun-store 1\nbest 700\nmuted 1\n',
          `kept in the site's storage: ${JSON.stringify(saved)}`);
    const again = game.rates.length;
    await game.reload();
    await game.started(again);
    const afterReload = await game.until(soundButton, (b) => b.pressed === 'false');
    check(afterReload.pressed === 'false', `after a reload still muted: ${JSON.stringify(afterReload)}`);
    await game.tap('m');
    const on = await game.until(stored, (s) => /muted 0/.test(s || ''));
    check(/muted 0/.test(on) && /best 700/.test(on), `M again: on, and kept so: ${JSON.stringify(on)}`);
    await game.holdUntil(' ', 'the start screen', 'browser-best-done', judge.isWaiting);
  });

  // Private windows and blocked storage: the page plays, and says nothing
  // of it (the driver fails any wait on a console error).
  await scenario('a storage that throws', async () => {
    if (engine.cannot.beforeScripts) {
      notHere('a page whose storage throws from its start', engine.cannot.beforeScripts);
    } else {
      await game.raw.beforeScripts(() => {
        const refuse = () => {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        };
        Storage.prototype.getItem = refuse;
        Storage.prototype.setItem = refuse;
      });
      const seen = game.rates.length;
      await game.reload();
      await game.started(seen);
      check(true, 'a page whose storage throws from its start plays');
    }
    // Throwing from now on, where the scripts ran first: the save's path.
    await game.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await game.tap('m');
    await game.until(soundButton, (b) => b.pressed === 'false');
    await game.tap('m');
    await game.holdUntil('ArrowLeft', '"Game Over"', 'browser-no-storage-over', judge.isOver);
    const said = await game.until(() => game.helpLine(), (text) => /^Game Over/.test(text));
    // The best the page started with: none where its storage threw from the
    // start, else the one kept before.
    check(/^Game Over\. Score: 0\. Best: \d+\. /.test(said) &&
              (engine.cannot.beforeScripts || /Best: 0\./.test(said)),
          `M and a game with no storage: played, nothing said: "${said}"`);
    await game.holdUntil(' ', 'the start screen', 'browser-no-storage-done', judge.isWaiting);
  });
}

// Before the page's scripts could make one: every AudioContext counted, and
// an analyser spliced in before each one's speakers, its loudness and pitch
// noted every few milliseconds while anything sounds.
function listen() {
  const made = [];
  window.coilrunHeard = {made, sounds: []};
  const Context = window.AudioContext || window.webkitAudioContext;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    const context = this.context;
    if (target !== context.destination || this instanceof AnalyserNode)
      return connect.call(this, target, ...rest);
    if (!context.coilrunAnalyser) {
      const analyser = context.createAnalyser();
      analyser.fftSize = 1024;
      connect.call(analyser, context.destination);
      context.coilrunAnalyser = analyser;
      const samples = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        let energy = 0, crossings = 0;
        for (let i = 0; i < samples.length; ++i) {
          energy += samples[i] * samples[i];
          if (i && (samples[i - 1] < 0) !== (samples[i] < 0)) ++crossings;
        }
        const rms = Math.sqrt(energy / samples.length);
        if (rms > 0.005) {
          window.coilrunHeard.sounds.push({at: performance.now(), rms,
                                           pitch: crossings / 2 / (samples.length / context.sampleRate)});
        }
      }, 10);
    }
    return connect.call(this, context.coilrunAnalyser, ...rest);
  };
  window.AudioContext = function(...args) {
    const context = new Context(...args);
    made.push(context);
    return context;
  };
}

// The sounds heard: notes less than 200 ms apart are one sound (a page's
// timer may be late by that much on a busy machine; the game's sounds are
// further apart).
function soundsIn(notes) {
  const sounds = [];
  for (const n of notes) {
    const last = sounds[sounds.length - 1];
    if (last && n.at - last.end < 200) {
      last.end = n.at;
      last.pitches.push(n.pitch);
    } else {
      sounds.push({start: n.at, end: n.at, pitches: [n.pitch]});
    }
  }
  return sounds.map((s) => ({start: s.start, pitch: median(s.pitches)}));
}

async function heard(engine, url, probes) {
  const judge = screenJudge(probes);
  const game = await openGame(engine, desktopWindow(probes.frame));
  await scenario('the page heard', async () => {
    await game.goto(url);
    await game.started();
    // Spliced in after the page loaded: it makes its context only at the
    // player's first gesture, which is yet to come.
    await game.evaluate(listen);
    const state = () => game.evaluate(() => ({
      made: window.coilrunHeard.made.length,
      running: window.coilrunHeard.made.some((c) => c.state === 'running'),
      sounds: window.coilrunHeard.sounds.length,
    }));
    const seen = game.rates.length;
    await game.waitFor('two seconds of frames', 20000, () => game.rates.length >= seen + 2);
    const before = await state();
    check(before.made === 0 && before.sounds === 0,
          `before any gesture no audio context, nothing heard: ${JSON.stringify(before)}`);
    const button = await game.evaluate(() => {
      const b = document.getElementById('sound');
      return {hidden: b.hidden, pressed: b.getAttribute('aria-pressed'), text: b.textContent};
    });
    check(!button.hidden && button.pressed === 'true' && button.text === 'Sound on',
          `the Sound button, pressed while the sound is on: ${JSON.stringify(button)}`);

    await game.tap('ArrowLeft'); // the first gesture: the page makes its context
    await game.waitForScreen('"Game Over"', 'browser-heard-over', judge.isOver);
    const after = await game.until(state, (s) => s.sounds > 0);
    if (!after.running) {
      notHere('what the page plays',
              `its audio context never ran here (${JSON.stringify(after)}): no output device`);
      return;
    }
    // A loaded machine's timer may split one sound in two: judged by pitch,
    // the first move's (350 to 650 Hz) until the crash's (60 to 260 Hz).
    const isCrash = (s) => s.pitch > 60 && s.pitch < 260;
    const sounds = soundsIn(await game.until(() => game.evaluate(() => window.coilrunHeard.sounds),
                                             (n) => soundsIn(n).some(isCrash)));
    const crash = sounds.findIndex(isCrash);
    check(crash > 0 && sounds.slice(0, crash).every((s) => s.pitch > 350 && s.pitch < 650) &&
              sounds[crash].start - sounds[0].start > 700,
          `after Left, the first move's sound, then the crash's, as long after it as the steps take: ${
              JSON.stringify(sounds.map((s) => ({at: Math.round(s.start - sounds[0].start),
                                                 hz: Math.round(s.pitch)})))}`);

    // M: the new game's sound not heard; the Sound button by the keyboard
    // (from the game: Full screen, then Sound), its tick heard.
    await game.tap('m');
    // The game has the press once a frame has run: the Sound button says so.
    const soundButton = () =>
      game.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed'));
    const off = await game.until(soundButton, (p) => p === 'false');
    check(off === 'false', `M: the Sound button says the sound is off: ${off}`);
    const count = () => game.evaluate(() => window.coilrunHeard.sounds.length);
    // The crash rings on for a moment: quiet is half a second without a note.
    const quiet = () => game.evaluate(() => {
      const s = window.coilrunHeard.sounds;
      return !s.length || performance.now() - s[s.length - 1].at > 500;
    });
    await game.waitFor('the crash to end', 10000, quiet);
    const muted = await count();
    await game.holdUntil(' ', 'the start screen', 'browser-heard-muted', judge.isWaiting);
    const beforeSilence = game.rates.length;
    await game.waitFor('a second of frames', 10000, () => game.rates.length >= beforeSilence + 1);
    // Heard since: at most the crash's low tail, where a busy page's timer
    // came late to the quiet; never the new game's rise (620 to 930 Hz).
    const afterMute = await game.evaluate((from) => window.coilrunHeard.sounds.slice(from), muted);
    check(afterMute.every((n) => n.pitch < 300), `muted with M: the new game is not heard: ${
        JSON.stringify(afterMute.map((n) => ({rms: n.rms.toFixed(3), hz: Math.round(n.pitch)})))}`);
    await game.evaluate(() => document.getElementById('canvas').focus());
    await game.press('Tab');
    await game.press('Tab');
    const on = await game.until(() => game.focused(), (id) => id === 'sound');
    check(on === 'sound', `Tab, Tab: from the game to the Sound button: ${on}`);
    await game.press('Enter');
    const pressed = () => game.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed'));
    const state2 = await game.until(pressed, (p) => p === 'true');
    check(state2 === 'true', `Enter: the sound on again, the button pressed: ${state2}`);
    const tick = await game.until(count, (n) => n > muted);
    check(tick > muted, 'and its tick heard');
  });
  await game.close();
}

module.exports = {paused, kept, heard};
