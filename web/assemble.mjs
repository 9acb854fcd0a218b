// Makes the one HTML file of the page: the template with the terminal widget's script and
// style, the page's own, and the program (its WebAssembly already inlined) put in place of
// their markers. Usage: node assemble.mjs <template> <program.js> <widget folder> <output>
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [template, program, widget, output] = process.argv.slice(2);
if (output === undefined) {
    console.error('usage: node assemble.mjs <template> <program.js> <widget folder> <output>');
    process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));

const pieces = {
    'widget-licence': join(widget, 'LICENSE'),
    'widget-style': join(widget, 'css', 'xterm.css'),
    'page-style': join(here, 'page.css'),
    'widget-script': join(widget, 'lib', 'xterm.js'),
    program: program,
    'page-script': join(here, 'page.js'),
};

// Text that would end the element or comment it is inlined into, or start a comment the
// HTML parser keeps looking for the end of, cannot be inlined as it stands.
const closers = [/<\/script/i, /<\/style/i, /<!--/, /-->/, /<script/i];

let page = readFileSync(template, 'utf8');
for (const [name, file] of Object.entries(pieces)) {
    const marker = `/* outflow:${name} */`;
    const parts = page.split(marker);
    if (parts.length !== 2) throw new Error(`${template}: the marker ${marker} must occur once`);
    const text = readFileSync(file, 'utf8');
    const closer = closers.find((pattern) => pattern.test(text));
    if (closer !== undefined) throw new Error(`${file}: holds ${closer}, which cannot be inlined`);
    page = parts[0] + text + parts[1];
}
writeFileSync(output, page);
