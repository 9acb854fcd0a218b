// The page's own texts, one table per language: what page.html shows (assemble.mjs writes the
// default language's into it, `{{name}}` for a text and `{{{name}}}` for one with markup) and
// what page.js says while the program runs. Every language has the same names; `{name}` inside
// a text is filled in by the page.
export const defaultLanguage = 'sk';

export const texts = {
    sk: {
        language: 'slovensky',
        languages: 'Jazyk',
        title: 'Výtok kvapaliny z nádrže – Bernoulliho rovnica',
        heading: 'Výtok kvapaliny z nádrže',
        summary: 'Návod',
        explanation: 'Bernoulliho rovnica pre kvapalinu, ktorá vyteká z nádrže otvorom pri dne: rýchlosť ' +
            'výtoku je V = √(2·g·H) = √(19.62·H)&nbsp;m/s. Zadajte výšku hladiny H nad otvorom v metroch, ' +
            's desatinnou bodkou (napríklad <kbd>2.5</kbd>, nie <kbd>2,5</kbd>), a stlačte Enter; na otázku ' +
            '„Opakovať ?“ odpovedzte 1 (áno) alebo 2 (nie). Backspace zmaže znak, Esc celý riadok, Ctrl+C ' +
            'program ukončí.',
        noscript: 'Program beží na tejto stránke v JavaScripte, ktorý je v prehliadači vypnutý: zapnite ho ' +
            'a stránku načítajte znova.',
        screen: 'Obrazovka programu',
        keyboard: 'Klávesnica programu',
        tooMuchOutput: 'Príliš veľa textu naraz; riadky obrazovky si prečítajte sami',
        keys: 'Klávesy',
        enterKey: 'Enter, koniec riadka',
        backspaceKey: 'Zmazať znak, Backspace',
        backspaceWord: 'Zmazať',
        escapeKey: 'Esc, zmazať riadok',
        breakKey: 'Ctrl+C, ukončiť program',
        decimalHint: 'Výšku H píšte v metroch s desatinnou bodkou: 2.5, nie 2,5.',
        turnHint: 'Obrazovku posuniete prstom; telefón otočený na šírku ju ukáže celú.',
        restart: 'Spustiť znova',
        restartHint: 'alebo Enter',
        figure: 'obrázok nádrže s kvapalinou do výšky H nad otvorom pri dne, z ktorého kvapalina vyteká ' +
            'rúrkou rýchlosťou V',
        typed: 'Napísané: {typed}',
        ended: 'Program skončil s návratovým kódom {status}',
        failed: 'Program zlyhal: {what}',
        error106: 'Napísaný text nie je číslo, aké program čaká: výšku H napíšte ako desatinné číslo ' +
            's bodkou (2.5, nie 2,5), odpoveď na otázku ako celé číslo (1 alebo 2).',
        error205: 'Výška H je príliš veľká: súčin 19.62·H presiahol rozsah čísel programu. Zadajte ' +
            'menšiu výšku.',
        error207: 'Výška H je záporná a odmocninu z nej nemožno vypočítať. Zadajte výšku 0 alebo väčšiu.',
    },
    cs: {
        language: 'česky',
        languages: 'Jazyk',
        title: 'Výtok kapaliny z nádrže – Bernoulliho rovnice',
        heading: 'Výtok kapaliny z nádrže',
        summary: 'Návod',
        explanation: 'Bernoulliho rovnice pro kapalinu, která vytéká z nádrže otvorem u dna: rychlost ' +
            'výtoku je V = √(2·g·H) = √(19.62·H)&nbsp;m/s. Zadejte výšku hladiny H nad otvorem v metrech, ' +
            's desetinnou tečkou (například <kbd>2.5</kbd>, ne <kbd>2,5</kbd>), a stiskněte Enter; na otázku ' +
            '„Opakovat ?“ odpovězte 1 (ano) nebo 2 (ne). Backspace smaže znak, Esc celý řádek, Ctrl+C ' +
            'program ukončí.',
        noscript: 'Program běží na této stránce v JavaScriptu, který je v prohlížeči vypnutý: zapněte ho ' +
            'a stránku načtěte znovu.',
        screen: 'Obrazovka programu',
        keyboard: 'Klávesnice programu',
        tooMuchOutput: 'Příliš mnoho textu najednou; řádky obrazovky si přečtěte sami',
        keys: 'Klávesy',
        enterKey: 'Enter, konec řádku',
        backspaceKey: 'Smazat znak, Backspace',
        backspaceWord: 'Smazat',
        escapeKey: 'Esc, smazat řádek',
        breakKey: 'Ctrl+C, ukončit program',
        decimalHint: 'Výšku H pište v metrech s desetinnou tečkou: 2.5, ne 2,5.',
        turnHint: 'Obrazovku posunete prstem; telefon otočený na šířku ji ukáže celou.',
        restart: 'Spustit znovu',
        restartHint: 'nebo Enter',
        figure: 'obrázek nádrže s kapalinou do výšky H nad otvorem u dna, ze kterého kapalina vytéká ' +
            'trubkou rychlostí V',
        typed: 'Napsáno: {typed}',
        ended: 'Program skončil s návratovým kódem {status}',
        failed: 'Program selhal: {what}',
        error106: 'Napsaný text není číslo, jaké program čeká: výšku H napište jako desetinné číslo ' +
            's tečkou (2.5, ne 2,5), odpověď na otázku jako celé číslo (1 nebo 2).',
        error205: 'Výška H je příliš velká: součin 19.62·H přesáhl rozsah čísel programu. Zadejte ' +
            'menší výšku.',
        error207: 'Výška H je záporná a odmocninu z ní nelze vypočítat. Zadejte výšku 0 nebo větší.',
    },
    en: {
        language: 'English',
        languages: 'Language',
        title: 'Outflow of a liquid from a tank – Bernoulli’s equation',
        heading: 'Outflow of a liquid from a tank',
        summary: 'How to use it',
        explanation: 'Bernoulli’s equation for a liquid that flows out of a tank through an opening near ' +
            'its bottom: the outflow velocity is V = √(2·g·H) = √(19.62·H)&nbsp;m/s. Enter the height H of ' +
            'the surface above the opening in metres, with a decimal point (for example <kbd>2.5</kbd>, not ' +
            '<kbd>2,5</kbd>), and press Enter; to the question “Again ?” answer 1 (yes) or 2 (no). ' +
            'Backspace erases a character, Esc the whole line, and Ctrl+C ends the program.',
        noscript: 'The program runs on this page in JavaScript, which is turned off in this browser: turn ' +
            'it on and load the page again.',
        screen: 'The program’s screen',
        keyboard: 'The program’s keyboard',
        tooMuchOutput: 'Too much text at once; read the rows of the screen yourself',
        keys: 'Keys',
        enterKey: 'Enter, end of the line',
        backspaceKey: 'Erase a character, Backspace',
        backspaceWord: 'Erase',
        escapeKey: 'Esc, erase the line',
        breakKey: 'Ctrl+C, end the program',
        decimalHint: 'Type the height H in metres with a decimal point: 2.5, not 2,5.',
        turnHint: 'Swipe to move the screen; the phone turned sideways shows all of it.',
        restart: 'Start again',
        restartHint: 'or Enter',
        figure: 'a picture of the tank, with the liquid up to the height H above an opening near the ' +
            'bottom, from which the liquid flows out through a pipe at the velocity V',
        typed: 'Typed: {typed}',
        ended: 'The program ended with exit status {status}',
        failed: 'The program failed: {what}',
        error106: 'What was typed is not a number of the kind the program expects: type the height H as ' +
            'a decimal number with a point (2.5, not 2,5), and the answer to the question as a whole ' +
            'number (1 or 2).',
        error205: 'The height H is too large: the product 19.62·H went beyond the range of the ' +
            'program’s numbers. Enter a smaller height.',
        error207: 'The height H is negative, and its square root cannot be taken. Enter a height of 0 ' +
            'or more.',
    },
};
