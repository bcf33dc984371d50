// The verdicts of a test under Node, as tests/checks.sh gives the shell
// tests': one line a check, "ok" or "FAIL", and "N passed, N failed" at the
// end; what an engine cannot be put to, said on a line of its own rather than
// left out in silence.
'use strict';

const tally = {engine: '', passed: 0, failed: 0};

// The engine the checks run in, for the lines that say what it cannot do.
function forEngine(name) {
  tally.engine = name;
}

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) ++tally.passed;
  else ++tally.failed;
}

// What this engine cannot be made to do under automation, and why.
function notHere(what, why) {
  console.log(`not in ${tally.engine}: ${what}, because ${why}`);
}

// A scenario: a run of checks on one page. A wait that times out or a driver
// that fails ends it as one failed check; the next scenario still runs.
async function scenario(name, run) {
  try {
    await run();
  } catch (error) {
    check(false, `${name}: ${error.message.replace(/\n/g, '; ')}`);
  }
}

// Prints "N passed, N failed"; true when something passed and nothing failed.
function summary() {
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  return tally.passed > 0 && tally.failed === 0;
}

// Runs a test's `main` and exits with its verdict: 0 when every check passed,
// 1 when one failed or `main` threw (counted as a failed check).
function finish(main) {
  main().then(() => process.exit(summary() ? 0 : 1), (error) => {
    check(false, error.stack || error.message);
    summary();
    process.exit(1);
  });
}

module.exports = {forEngine, check, notHere, scenario, summary, finish};
