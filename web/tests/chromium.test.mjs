// The page's tests in Chromium.
import { definePageTests } from './page_tests.mjs';

definePageTests('chromium');
