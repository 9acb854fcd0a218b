// The expected screens of the end-to-end tests (tests/fixtures/*.screen), read and compared
// here as tests/support/screen_fixture.cpp does for the native tests, so that the page and
// the terminal are held to the same files:
//
//   size 80 25 / cursor 26 24 / text, then one |row| per row / foreground / background,
//   a colour per cell as a PC colour's hex digit or '.' for the default; '#' starts a comment.
import { readFileSync } from 'node:fs';

export const defaultColour = -1;
export const foreignColour = -2;

function fixtureReader(path) {
    const lines = readFileSync(path, 'utf8').split('\n');
    let index = 0;
    const fail = (what) => {
        throw new Error(`${path}:${index}: ${what}`);
    };
    const next = () => {
        while (index < lines.length) {
            const line = lines[index++].replace(/\r$/, '');
            if (line !== '' && !line.startsWith('#')) return line;
        }
        return fail('unexpected end of file');
    };
    const keyword = (word) => {
        const line = next();
        if (line !== word) fail(`expected '${word}', found '${line}'`);
    };
    const row = (columns) => {
        const line = next();
        if (line.length < 2 || !line.startsWith('|') || !line.endsWith('|')) {
            fail("a row must stand between two '|'");
        }
        const cells = Array.from(line.slice(1, -1));
        if (cells.length !== columns) fail(`row has ${cells.length} cells, expected ${columns}`);
        return cells;
    };
    return { next, keyword, row, fail };
}

function colourFromDigit(digit, reader) {
    if (digit === '.') return defaultColour;
    const value = parseInt(digit, 16);
    if (Number.isNaN(value)) reader.fail("a colour must be a hex digit or '.'");
    return value;
}

export function loadScreenFixture(path) {
    const reader = fixtureReader(path);
    const size = /^size (\d+) (\d+)$/.exec(reader.next());
    if (size === null) reader.fail("expected 'size <columns> <rows>'");
    const place = /^cursor (\d+) (\d+)$/.exec(reader.next());
    if (place === null) reader.fail("expected 'cursor <column> <row>'");
    const columns = Number(size[1]);
    const rows = Number(size[2]);
    const image = {
        columns,
        rows,
        cursor: { column: Number(place[1]), row: Number(place[2]) },
        cells: [],
    };
    reader.keyword('text');
    for (let row = 0; row < rows; ++row) {
        for (const ch of reader.row(columns)) image.cells.push({ ch, fg: 0, bg: 0 });
    }
    for (const layer of ['foreground', 'background']) {
        reader.keyword(layer);
        const key = layer === 'foreground' ? 'fg' : 'bg';
        for (let row = 0; row < rows; ++row) {
            reader.row(columns).forEach((digit, column) => {
                image.cells[row * columns + column][key] = colourFromDigit(digit, reader);
            });
        }
    }
    return image;
}

// The widget numbers its colours as a terminal does, red first; the PC blue first: bits 0
// and 2 swap, and the bright half stays the bright half. Its default colours are the ones its
// theme gives them, which the caller names as PC colours.
function pcColour(colour, fallback) {
    if (colour === 'default') return fallback;
    if (typeof colour !== 'number' || colour < 0 || colour > 15) return foreignColour;
    const swapped = ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
    return (colour & 8) | swapped;
}

// A snapshot of the widget (in_page.js) in the fixtures' terms.
export function screenImage(snapshot, defaults = { fg: defaultColour, bg: defaultColour }) {
    return {
        columns: snapshot.columns,
        rows: snapshot.rows,
        cursor: snapshot.cursor,
        cells: snapshot.cells.map((cell) => ({
            ch: cell.ch,
            fg: pcColour(cell.fg, defaults.fg),
            bg: pcColour(cell.bg, defaults.bg),
        })),
    };
}

function describeColour(colour) {
    if (colour === defaultColour) return 'default';
    if (colour === foreignColour) return 'non-palette';
    return String(colour);
}

function describeCell(cell) {
    const code = cell.ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
    return `'${cell.ch}' U+${code} fg ${describeColour(cell.fg)} bg ${describeColour(cell.bg)}`;
}

// 'exact': character, foreground and background of every cell. 'asSeen': as a viewer sees
// the screen, where a blank shows nothing of its foreground except under the cursor.
function cellsMatch(want, got, match, underCursor) {
    if (match === 'asSeen' && !underCursor && want.ch === ' ' && got.ch === ' ') {
        return want.bg === got.bg;
    }
    return want.ch === got.ch && want.fg === got.fg && want.bg === got.bg;
}

// One line per differing cell, then the cursor; none when the screens match.
export function compareScreens(expected, actual, match = 'exact') {
    if (expected.columns !== actual.columns || expected.rows !== actual.rows) {
        return [
            `size: expected ${expected.columns}x${expected.rows}, got ${actual.columns}x${actual.rows}`,
        ];
    }
    const differences = [];
    for (let row = 1; row <= expected.rows; ++row) {
        for (let column = 1; column <= expected.columns; ++column) {
            const index = (row - 1) * expected.columns + (column - 1);
            const want = expected.cells[index];
            const got = actual.cells[index];
            const underCursor =
                expected.cursor.column === column && expected.cursor.row === row;
            if (cellsMatch(want, got, match, underCursor)) continue;
            differences.push(
                `(${column},${row}): expected ${describeCell(want)}, got ${describeCell(got)}`,
            );
        }
    }
    const { cursor: want } = expected;
    const { cursor: got } = actual;
    if (want.column !== got.column || want.row !== got.row) {
        differences.push(`cursor: expected (${want.column},${want.row}), got (${got.column},${got.row})`);
    }
    return differences;
}
