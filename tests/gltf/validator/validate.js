// Validates glTF files with the Khronos glTF-Validator: prints every message of each file's
// report, and exits with status 1 when any file has an error or a warning (infos and hints are
// shown but pass), 2 when a file cannot be read.
//
// Usage: node validate.js FILE.glb...
'use strict';
const fs = require('fs');
const validator = require('gltf-validator');

async function validate(file) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    // Everything the files hold is inside them: a reference to anything outside is a fault.
    const report = await validator.validateBytes(bytes, {
        uri: file,
        maxIssues: 0,
        externalResourceFunction: (uri) => Promise.reject(new Error('external resource ' + uri)),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                `${issues.numInfos} infos, ${issues.numHints} hints`);
    for (const message of issues.messages) {
        const severity = ['error', 'warning', 'info', 'hint'][message.severity];
        console.log(`  ${severity} ${message.code} at ${message.pointer || message.offset}: ` +
                    message.message);
    }
    return issues.numErrors === 0 && issues.numWarnings === 0;
}

(async () => {
    const files = process.argv.slice(2);
    if (files.length === 0) {
        console.error('usage: node validate.js FILE.glb...');
        process.exit(2);
    }
    let clean = true;
    for (const file of files) {
        try {
            clean = (await validate(file)) && clean;
        } catch (error) {
            console.error(`${file}: ${error.message || error}`);
            process.exit(2);
        }
    }
    process.exit(clean ? 0 : 1);
})();
