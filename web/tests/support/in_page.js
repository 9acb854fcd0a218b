// Put into the page before its own script runs: reads the widget's screen and waits, without
// polling, for a screen the tests expect. Every wait is checked again each time the widget
// has shown more of the program's output, and when the program ends.
'use strict';

window.outflowTest = (() => {
    function terminal() {
        return window.outflowPage.terminal;
    }

    // One row of the screen as text, one character per cell.
    function rowText(row) {
        const buffer = terminal().buffer.active;
        const line = buffer.getLine(buffer.viewportY + row - 1);
        const cell = buffer.getNullCell();
        let text = '';
        for (let column = 0; column < terminal().cols; ++column) {
            line.getCell(column, cell);
            text += cell.getChars() || ' ';
        }
        return text;
    }

    function cursor() {
        const buffer = terminal().buffer.active;
        return { column: buffer.cursorX + 1, row: buffer.cursorY + 1 };
    }

    // A widget colour as the tests name it: 'default', a palette number, or 'rgb'.
    function colour(isDefault, isPalette, value) {
        if (isDefault) return 'default';
        return isPalette ? value : 'rgb';
    }

    // Every cell (character, foreground, background) and the cursor.
    function snapshot() {
        const buffer = terminal().buffer.active;
        const cell = buffer.getNullCell();
        const cells = [];
        for (let row = 0; row < terminal().rows; ++row) {
            const line = buffer.getLine(buffer.viewportY + row);
            for (let column = 0; column < terminal().cols; ++column) {
                line.getCell(column, cell);
                cells.push({
                    ch: cell.getChars() || ' ',
                    fg: colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor()),
                    bg: colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor()),
                });
            }
        }
        return { columns: terminal().cols, rows: terminal().rows, cursor: cursor(), cells };
    }

    function dump() {
        const rows = [];
        for (let row = 1; row <= terminal().rows; ++row) rows.push(`|${rowText(row)}|`);
        const at = cursor();
        return `${rows.join('\n')}\ncursor ${at.column} ${at.row}`;
    }

    // A condition on the screen or the run: { text, column, row }, { cursor: {column, row} },
    // { filled: row } (not blank), { ended: true }, { announced: text }, { all: [conditions] }
    // or { any: [conditions] }.
    function holds(condition) {
        if (condition.all !== undefined) return condition.all.every(holds);
        if (condition.any !== undefined) return condition.any.some(holds);
        if (condition.filled !== undefined) return rowText(condition.filled).trim() !== '';
        if (condition.ended) {
            const run = window.outflowPage.run;
            return run !== null && run.exitStatus !== null && !document.getElementById('status').hidden &&
                document.getElementById('status-text').textContent !== '';
        }
        if (condition.announced !== undefined) {
            return announcements.some((text) => text.includes(condition.announced));
        }
        if (condition.cursor !== undefined) {
            const at = cursor();
            return at.column === condition.cursor.column && at.row === condition.cursor.row;
        }
        const from = condition.column - 1;
        return rowText(condition.row).slice(from, from + condition.text.length) === condition.text;
    }

    // Resolves with the time on the page's clock at which the condition first held.
    function waitFor(condition, deadlineMs) {
        return new Promise((resolve, reject) => {
            const events = ['outflow-output', 'outflow-exit', 'outflow-test-announced'];
            let timer = null;
            const stop = () => {
                events.forEach((name) => window.removeEventListener(name, check));
                clearTimeout(timer);
            };
            function check() {
                if (window.outflowPage === undefined || !holds(condition)) return;
                stop();
                resolve(performance.now());
            }
            events.forEach((name) => window.addEventListener(name, check));
            timer = setTimeout(() => {
                stop();
                reject(new Error(`no ${JSON.stringify(condition)} within ${deadlineMs} ms:\n${dump()}`));
            }, deadlineMs);
            check();
        });
    }

    // Every text the page's live regions (its polite announcer, its status line) have held,
    // in order.
    const announcements = [];
    document.addEventListener('DOMContentLoaded', () => {
        for (const region of document.querySelectorAll('[aria-live], [role=status]')) {
            new MutationObserver(() => {
                if (region.textContent === '') return;
                announcements.push(region.textContent);
                window.dispatchEvent(new CustomEvent('outflow-test-announced'));
            }).observe(region, { childList: true, characterData: true, subtree: true });
        }
    });

    // When the widget first drew what the program wrote: the frame after it took the bytes.
    const timing = { firstDrawnAt: null };
    window.addEventListener('outflow-output', () => {
        if (timing.firstDrawnAt !== null || timing.drawing) return;
        timing.drawing = true;
        requestAnimationFrame(() => {
            timing.firstDrawnAt = performance.now();
        });
    });

    // The program's first write to the widget, caught on its way in: createOutflow is wrapped
    // as the program's script defines it. Only the first is kept, so that the harness itself
    // holds nothing more for each key or output.
    const firstWrite = { at: null, bytes: null };
    let createOutflow;
    Object.defineProperty(window, 'createOutflow', {
        configurable: true,
        get: () => createOutflow,
        set: (made) => {
            createOutflow = (module) => {
                const { writeTerminal } = module.page;
                module.page.writeTerminal = (bytes) => {
                    if (firstWrite.bytes === null) {
                        firstWrite.at = performance.now();
                        firstWrite.bytes = Array.from(bytes);
                    }
                    writeTerminal(bytes);
                };
                return made(module);
            };
        },
    });

    return { rowText, cursor, snapshot, dump, holds, waitFor, announcements, timing, firstWrite };
})();
