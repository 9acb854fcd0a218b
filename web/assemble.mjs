// Makes the one HTML file of the page: the template with the page's style (the terminal
// widget's and its own), the program (its WebAssembly already inlined), and the page's script
// (the widget's module build, the page's texts in every language, then the page's own), each
// minified, put in place of their markers; the template's texts are the default language's.
// Usage: node assemble.mjs <template> <program.js> <widget folder> <output>
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { minify as minifyStyle } from 'csso';
import { minify as minifyScript } from 'terser';

import { defaultLanguage, texts } from './texts.mjs';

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

// Every language names the same texts, and fills in the same parts of each.
function checkTexts() {
    const names = Object.keys(texts[defaultLanguage]);
    const parts = (text) => (text.match(/\{\w+\}/g) ?? []).sort().join();
    for (const [language, table] of Object.entries(texts)) {
        const missing = names.filter((name) => !(name in table));
        const extra = Object.keys(table).filter((name) => !names.includes(name));
        if (missing.length + extra.length > 0) {
            throw new Error(`texts.mjs: ${language} lacks ${missing} and has ${extra} beyond ${defaultLanguage}`);
        }
        for (const name of names) {
            if (parts(table[name]) !== parts(texts[defaultLanguage][name])) {
                throw new Error(`texts.mjs: ${language}.${name} fills in other parts than ${defaultLanguage}'s`);
            }
        }
    }
}

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escaped = (text) => text.replace(/[&<>"]/g, (character) => escapes[character]);

// The template's {{name}} (text) and {{{name}}} (markup) in the default language, and its
// noscript's paragraph in every language, each marked with its own.
function withTexts(page) {
    const table = texts[defaultLanguage];
    const text = (name) => {
        if (!(name in table)) throw new Error(`${template}: no text named ${name}`);
        return table[name];
    };
    const noscript = Object.entries(texts)
        .map(([language, { noscript: words }]) => `<p class="noscript" lang="${language}">${escaped(words)}</p>`)
        .join('\n');
    return page
        .replace('<!-- outflow:noscript -->', () => noscript)
        .replace(/\{\{\{(\w+)\}\}\}/g, (_, name) => text(name))
        .replace(/\{\{(\w+)\}\}/g, (_, name) => escaped(text(name)));
}

// The texts the page's script needs: every language's but the noscript's, which only the
// template shows; of the default language only those the script says itself, since the
// template already holds the rest.
function scriptTexts(page) {
    const said = new Set([...page.matchAll(/words\.(\w+)|say\('(\w+)'/g)].map((found) => found[1] ?? found[2]));
    const needed = (language, name) => name !== 'noscript' &&
        (language !== defaultLanguage || said.has(name) || name.startsWith('error'));
    return Object.fromEntries(Object.entries(texts).map(([language, table]) => [
        language, Object.fromEntries(Object.entries(table).filter(([name]) => needed(language, name))),
    ]));
}

async function pageScript() {
    const page = read(join(here, 'page.js'));
    const widgetScript = widgetAsValue(join(widget, 'lib', 'xterm.mjs'));
    const source = `'use strict';\nconst { Terminal } = ${widgetScript};\n` +
        `const pageTexts = ${JSON.stringify({ defaultLanguage, texts: scriptTexts(page) })};\n${page}`;
    // The widget names its members private to it with a leading underscore, and reaches none
    // of anyone else's so: inside the one script they may be shortened as its local names are.
    const options = { ...scriptOptions, mangle: { toplevel: true, properties: { regex: /^_/ } } };
    return (await minifyScript(source, options)).code;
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

checkTexts();
let page = withTexts(read(template));
for (const [name, text] of Object.entries(pieces)) {
    const marker = `/* outflow:${name} */`;
    const parts = page.split(marker);
    if (parts.length !== 2) throw new Error(`${template}: the marker ${marker} must occur once`);
    const closer = closers.find((pattern) => pattern.test(text));
    if (closer !== undefined) throw new Error(`${name}: holds ${closer}, which cannot be inlined`);
    page = parts[0] + text + parts[1];
}
writeFileSync(output, page);
