// The page around the program: the terminal widget it draws on, the keys it is typed, the
// break key, the beep, the status line after its end, and starting it again. The program
// itself (createOutflow, from the WebAssembly build) reaches the page only through the
// object handed to it as Module.page.
'use strict';

(() => {
    const columns = 80;
    const rows = 25;
    const breakKey = '\x03';
    const enter = '\r';

    // The PC's sixteen text colours, in the widget's order: its colour numbers count red
    // first, the PC's blue first, so light blue is the widget's bright blue and brown its
    // yellow.
    const theme = {
        background: '#000000',
        foreground: '#aaaaaa',
        cursor: '#aaaaaa',
        cursorAccent: '#000000',
        selectionBackground: '#5555ff80',
        black: '#000000',
        red: '#aa0000',
        green: '#00aa00',
        yellow: '#aa5500',
        blue: '#0000aa',
        magenta: '#aa00aa',
        cyan: '#00aaaa',
        white: '#aaaaaa',
        brightBlack: '#555555',
        brightRed: '#ff5555',
        brightGreen: '#55ff55',
        brightYellow: '#ffff55',
        brightBlue: '#5555ff',
        brightMagenta: '#ff55ff',
        brightCyan: '#55ffff',
        brightWhite: '#ffffff',
    };

    // The size the widget starts at, before it is fitted to the window.
    const startingFontSize = 16;
    const smallestFontSize = 8;
    const largestFontSize = 40;

    const host = document.getElementById('terminal');
    const statusLine = document.getElementById('status');
    const statusText = document.getElementById('status-text');
    const restartButton = document.getElementById('restart');

    // A PC text screen: 80x25 with no scrollback, a blinking underline for a cursor, a font
    // with the box-drawing set and the Central European letters.
    const terminal = new Terminal({
        cols: columns,
        rows: rows,
        scrollback: 0,
        theme: theme,
        cursorStyle: 'underline',
        cursorInactiveStyle: 'underline',
        cursorBlink: true,
        fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace',
        fontSize: startingFontSize,
        lineHeight: 1,
        drawBoldTextInBrightColors: false,
    });
    terminal.open(host);

    // ---- Fitting the window ----------------------------------------------------------

    // The largest font that shows the whole screen and the status line under it without
    // scrolling the page, from the size the screen takes at the current font.
    function fitFontSize() {
        const screen = host.querySelector('.xterm-screen');
        const shown = screen.getBoundingClientRect();
        if (shown.width === 0 || shown.height === 0) return;
        const frame = host.offsetWidth - shown.width;
        const below = statusLine.offsetHeight || 40;
        const width = document.documentElement.clientWidth - 32 - frame;
        const height = window.innerHeight - host.getBoundingClientRect().top - below - 24 - frame;
        const scale = Math.min(width / shown.width, height / shown.height);
        const size = Math.floor(terminal.options.fontSize * scale);
        const fitted = Math.max(smallestFontSize, Math.min(largestFontSize, size));
        if (fitted !== terminal.options.fontSize) terminal.options.fontSize = fitted;
    }

    // Twice, since a font's cells do not grow exactly with its size.
    function fitWindow() {
        fitFontSize();
        fitFontSize();
    }

    window.addEventListener('resize', fitWindow);

    // ---- The beep --------------------------------------------------------------------

    let audio = null;

    // A tenth of a second of the PC speaker's square wave. The audio context is made on
    // the first beep only, which always follows a key press, so the browser lets it play.
    function beep() {
        try {
            if (audio === null) audio = new AudioContext();
            if (audio.state === 'suspended') audio.resume();
            const tone = audio.createOscillator();
            const volume = audio.createGain();
            tone.type = 'square';
            tone.frequency.value = 800;
            volume.gain.value = 0.05;
            tone.connect(volume).connect(audio.destination);
            tone.start();
            tone.stop(audio.currentTime + 0.1);
        } catch (error) {
            // A page without sound stays silent.
        }
    }

    terminal.onBell(beep);

    // ---- One run of the program ------------------------------------------------------

    // The run in progress or the last one: its times on the page's clock, what it wrote to
    // standard output, and its exit status once it has ended.
    let run = null;

    function notify(name) {
        window.dispatchEvent(new CustomEvent(name));
    }

    // The widget takes what is written in its own time; the page is told once it shows it.
    function show(bytes) {
        terminal.write(bytes, () => notify('outflow-output'));
    }

    // Typed bytes wait here until the program takes them; Ctrl-C never does, it is the
    // break key.
    function makeKeyboard() {
        const keyboard = {
            typed: [],
            wake: null,
            onBreak: null,
        };
        const encoder = new TextEncoder();
        keyboard.type = (data) => {
            const pieces = data.split(breakKey);
            pieces.forEach((piece, index) => {
                if (index > 0 && keyboard.onBreak !== null) keyboard.onBreak();
                for (const byte of encoder.encode(piece)) keyboard.typed.push(byte);
            });
            if (keyboard.wake !== null) keyboard.wake();
        };
        keyboard.take = (capacity, timeoutMs) =>
            new Promise((resolve) => {
                let timer = null;
                const give = () => {
                    if (timer !== null) clearTimeout(timer);
                    keyboard.wake = null;
                    resolve(Uint8Array.from(keyboard.typed.splice(0, capacity)));
                };
                if (keyboard.typed.length > 0) {
                    give();
                    return;
                }
                keyboard.wake = give;
                if (timeoutMs >= 0) timer = setTimeout(give, timeoutMs);
            });
        return keyboard;
    }

    function statusMessage(current) {
        const report = (current.standardOutput + current.standardError).trim();
        const status = `Program skončil s návratovým kódom ${current.exitStatus}`;
        return report === '' ? `${status}.` : `${status}: ${report}`;
    }

    function finish(current, status) {
        current.exitStatus = status;
        current.endedAt = performance.now();
        // After the widget has shown everything the program wrote.
        terminal.write('', () => {
            statusText.textContent = statusMessage(current);
            statusLine.dataset.exitStatus = String(status);
            statusLine.hidden = false;
            fitWindow();
            notify('outflow-exit');
        });
    }

    function fail(current, what) {
        current.failed = String(what);
        statusText.textContent = `Program zlyhal: ${current.failed}`;
        statusLine.hidden = false;
        notify('outflow-exit');
    }

    // Each run is a new instance of the program, with its memory as at a process's start.
    function start() {
        terminal.reset();
        statusLine.hidden = true;
        delete statusLine.dataset.exitStatus;
        const keyboard = makeKeyboard();
        const decoder = new TextDecoder();
        const errorDecoder = new TextDecoder();
        const current = {
            keyboard: keyboard,
            startedAt: performance.now(),
            mainStartedAt: null,
            endedAt: null,
            exitStatus: null,
            failed: null,
            standardOutput: '',
            standardError: '',
        };
        run = current;
        createOutflow({
            page: {
                writeTerminal: show,
                writeStandardOutput: (bytes) => {
                    current.standardOutput += decoder.decode(bytes, { stream: true });
                    show(bytes);
                },
                writeStandardError: (bytes) => {
                    current.standardError += errorDecoder.decode(bytes, { stream: true });
                    show(bytes);
                },
                takeTyped: keyboard.take,
                discardTyped: () => {
                    keyboard.typed.length = 0;
                },
                watchBreakKey: (onBreak) => {
                    keyboard.onBreak = onBreak;
                },
            },
            onRuntimeInitialized: () => {
                current.mainStartedAt = performance.now();
            },
            onExit: (status) => finish(current, status),
            onAbort: (what) => fail(current, what),
        });
        terminal.focus();
    }

    function ended() {
        return run !== null && (run.exitStatus !== null || run.failed !== null);
    }

    function startAgain() {
        if (ended()) start();
    }

    // While the program runs, every key is its; after its end, Enter starts it again.
    terminal.onData((data) => {
        if (!ended()) {
            run.keyboard.type(data);
        } else if (data === enter) {
            startAgain();
        }
    });

    restartButton.addEventListener('click', startAgain);

    // Enter anywhere on the page once the program has ended; the widget and the button
    // handle their own.
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || !ended()) return;
        if (host.contains(event.target) || event.target === restartButton) return;
        event.preventDefault();
        startAgain();
    });

    // For the page's own tests and anyone curious: the widget and the run.
    window.outflowPage = {
        terminal: terminal,
        get run() {
            return run;
        },
    };

    fitWindow();
    start();
})();
