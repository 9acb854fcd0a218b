// Makes the one HTML file of the page: the template with the page's style (the terminal
// widget's and its own), the program (its WebAssembly already inlined), and the page's script
// (the widget's module build, then the page's own), each minified, put in place of their
// markers. Usage: node assemble.mjs <template> <program.js> <widget folder> <output>
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { minify as minifyStyle } from 'csso';
import { minify as minifyScript } from 'terser';

const [template, program, widget, output] = process.argv.slice(2);
if (output === undefined) {
    console.error('usage: node assemble.mjs <template> <program.js> <widget folder> <output>');
    process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const read = (file) => readFileSync(file, 'utf8');

// The widget's module build ends in one export statement; inside the page's script it
// becomes the value of a function, so that its names stay its own.
function widgetAsValue(file) {
    const text = read(file).replace(/\n\/\/# sourceMappingURL=\S+\s*$/, '\n');
    const exported = /export\s*\{([^}]*)\};?\s*$/.exec(text);
    if (exported === null) throw new Error(`${file}: no export statement at its end`);
    const names = exported[1].split(',').map((binding) => {
        const [local, name = local] = binding.trim().split(/\s+as\s+/);
        return `${name}: ${local}`;
    });
    return `(() => {\n${text.slice(0, exported.index)}\nreturn { ${names.join(', ')} };\n})()`;
}

const scriptOptions = {
    ecma: 2020,
    compress: { passes: 2 },
    mangle: { toplevel: true },
    format: { comments: false },
};

async function pageScript() {
    const page = read(join(here, 'page.js'));
    const source = `'use strict';\nconst { Terminal } = ${widgetAsValue(join(widget, 'lib', 'xterm.mjs'))};\n${page}`;
    return (await minifyScript(source, scriptOptions)).code;
}

async function programScript() {
    // The program's names are reached from the page: createOutflow, and Module's members.
    return (await minifyScript(read(program), { ...scriptOptions, mangle: true })).code;
}

function style() {
    return minifyStyle(read(join(widget, 'css', 'xterm.css')) + read(join(here, 'page.css'))).css;
}

const pieces = {
    style: style(),
    'widget-licence': read(join(widget, 'LICENSE')),
    program: await programScript(),
    'page-script': await pageScript(),
};

// Text that would end the element or comment it is inlined into, or start a comment the
// HTML parser keeps looking for the end of, cannot be inlined as it stands.
const closers = [/<\/script/i, /<\/style/i, /<!--/, /-->/, /<script/i];

let page = read(template);
for (const [name, text] of Object.entries(pieces)) {
    const marker = `/* outflow:${name} */`;
    const parts = page.split(marker);
    if (parts.length !== 2) throw new Error(`${template}: the marker ${marker} must occur once`);
    const closer = closers.find((pattern) => pattern.test(text));
    if (closer !== undefined) throw new Error(`${name}: holds ${closer}, which cannot be inlined`);
    page = parts[0] + text + parts[1];
}
writeFileSync(output, page);
